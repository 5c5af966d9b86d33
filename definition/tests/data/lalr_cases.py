# Reference cases for the definition parser, from an independent model: this
# script builds the LALR(1) tables of the definition grammar (default
# reductions as a yacc makes them: the reduction with the most look-aheads,
# ties to the earlier rule; a state whose only action is one reduction reduces
# without reading), runs the actions on random and mutated definitions, and
# prints for each the messages, the result, the number of tokens read and the
# field count. lalr_corpus_test.cpp compares the parser with this output.
#   python3 lalr_cases.py > lalr_cases.txt
import sys, struct, random

GRAMMAR = """
definition : settings_opt field_block
settings_opt : | settings
settings : setting ';' | settings setting ';'
setting : HEADER '=' value @set | MTXCNT_OUT '=' value @set | MATCNT_OUT '=' value @set | RECCNT '=' value @set | ORD_IGNORE '=' value @set | FS '=' STRING @fs
value : YES | NO | OFF | DEC_NUMBER | HEX_NUMBER
field_block : '{' fields '}'
fields : field | fields field
field : field_begin field_type field_name field_head_end ';' properties_opt @field_end
field_begin : @field_begin
field_head_end : @head_end
field_type : UINT | INT | UCHAR | CHAR | HEX | CHEX | FLOAT | UNICODE | ASCF | MTX | MAT | CNTR
field_name : IDENTIFIER @name1 | IDENTIFIER '[' count ']'
count : IDENTIFIER @count_name | value @count_value
properties_opt : | properties
properties : property ';' | properties property ';'
property : limit_property | list_property
limit_property : SOFT '=' value @limit | SOFTM '=' value @limit | SOFTT '=' value @limit | ORD '=' value @limit
list_property : enbby_begin ENBBY '=' '[' enbby_slots ']' @enbby_end | SKIPIF '=' '[' skip_entries ']'
enbby_begin : @enbby_begin
skip_entries : skip_entry | skip_entries ',' skip_entry
skip_entry : '(' index_range ',' skip_values ')' @entry_idx | '(' skip_values ')' @entry_noidx
index_range : value @idx1 | value RANGE value @idx2
skip_values : value @sv_int1 | FLOAT_NUMBER @sv_f1 | value RANGE value @sv_int2 | FLOAT_NUMBER RANGE FLOAT_NUMBER @sv_f2
enbby_slots : enbby_slot | enbby_slots ',' enbby_slot
enbby_slot : '(' IDENTIFIER ',' value ')' @slot
"""

rules = []  # (lhs, rhs tuple, action)
for line in GRAMMAR.strip().splitlines():
    lhs, rest = line.split(':', 1)
    lhs = lhs.strip()
    for alt in rest.split('|'):
        syms = alt.split()
        act = None
        if syms and syms[-1].startswith('@'):
            act = syms.pop()[1:]
        rules.append((lhs, tuple(s.strip("'") if s.startswith("'") else s for s in syms), act))
rules.insert(0, ("$accept", ("definition", "$end"), None))
nonterms = {r[0] for r in rules}
terms = sorted({s for r in rules for s in r[1] if s not in nonterms})
# tokens the grammar never uses
terms += ["CHAR_LITERAL", "COMMENT_EOF", "@", "junk"]

first = {n: set() for n in nonterms}
nullable = set()
changed = True
while changed:
    changed = False
    for lhs, rhs, _ in rules:
        if all(s in nullable for s in rhs) and lhs not in nullable:
            nullable.add(lhs); changed = True
        for s in rhs:
            f = first[s] if s in nonterms else {s}
            if not f <= first[lhs]:
                first[lhs] |= f; changed = True
            if s not in nullable:
                break

def first_seq(seq, la):
    out = set()
    for s in seq:
        if s in nonterms:
            out |= first[s]
            if s not in nullable:
                return out
        else:
            out.add(s); return out
    out.add(la)
    return out

def closure(items):
    items = set(items)
    todo = list(items)
    while todo:
        r, d, la = todo.pop()
        rhs = rules[r][1]
        if d < len(rhs) and rhs[d] in nonterms:
            for b in first_seq(rhs[d+1:], la):
                for i, (lhs, _, _) in enumerate(rules):
                    if lhs == rhs[d]:
                        it = (i, 0, b)
                        if it not in items:
                            items.add(it); todo.append(it)
    return frozenset(items)

def goto(items, x):
    return closure({(r, d+1, la) for r, d, la in items if d < len(rules[r][1]) and rules[r][1][d] == x})

start = closure({(0, 0, "$end")})
states = [start]; index = {start: 0}; trans = {}
i = 0
while i < len(states):
    st = states[i]
    syms = {rules[r][1][d] for r, d, la in st if d < len(rules[r][1])}
    for x in sorted(syms):
        g = goto(st, x)
        if g not in index:
            index[g] = len(states); states.append(g)
        trans[(i, x)] = index[g]
    i += 1

# merge by core -> LALR
core_of = [frozenset((r, d) for r, d, _ in st) for st in states]
cores = {}
for i, c in enumerate(core_of):
    cores.setdefault(c, []).append(i)
lalr_id = {}
lalr_states = []
for c, members in cores.items():
    k = len(lalr_states)
    merged = set()
    for m in members:
        lalr_id[m] = k; merged |= states[m]
    lalr_states.append(merged)
lalr_trans = {}
for (i, x), j in trans.items():
    lalr_trans[(lalr_id[i], x)] = lalr_id[j]
start_state = lalr_id[0]

shift = {}; reduce = {}; default = {}; consistent = {}
for s, items in enumerate(lalr_states):
    red = {}
    for r, d, la in items:
        if d == len(rules[r][1]) and r != 0:
            if la in red and red[la] != r:
                print("R/R conflict", s, la, file=sys.stderr)
            red[la] = r
    for (a, x), j in lalr_trans.items():
        if a == s and x not in nonterms:
            if x in red:
                print("S/R conflict", s, x, file=sys.stderr)
            shift[(s, x)] = j
    reduce[s] = red
    counts = {}
    for la, r in red.items():
        counts[r] = counts.get(r, 0) + 1
    best = None
    for r in sorted(counts):
        if best is None or counts[r] > counts[best]:
            best = r
    default[s] = best
    has_shift = any(a == s and x not in nonterms for (a, x) in lalr_trans)
    consistent[s] = best is not None and not has_shift and all(r == best for r in red.values())

INT_TYPES = {"UINT", "INT", "UCHAR", "CHAR", "HEX", "CHEX"}
TYPES = ["UINT", "INT", "UCHAR", "CHAR", "HEX", "CHEX", "FLOAT", "UNICODE", "ASCF", "MTX", "MAT", "CNTR"]

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]
def f32bits(x):
    return struct.unpack('<i', struct.pack('<f', x))[0]

class Field:
    def __init__(self):
        self.index = 0; self.name = ""; self.type = 0; self.fixed = 0; self.cntby = 0
        self.soft = self.softm = self.softt = 0; self.ord = 0
        self.enbby = [[] for _ in range(8)]; self.enbby_count = 0
        self.skip = [[0, 0, 0, 0] for _ in range(32)]; self.skip_count = 0

class Refuse(Exception):
    pass

def run(tokens):
    """tokens: list of (kind, value). Returns trace lines."""
    out = []
    fields = [Field() for _ in range(40)]
    st = {"count": 0, "fs": "\t", "reccnt": -1, "header": 1, "mtx": 1, "mat": 1, "ordign": 0}
    pos = [0]
    reads = [0]
    def read():
        reads[0] += 1
        if pos[0] >= len(tokens):
            return ("$end", None)
        k, v = tokens[pos[0]]; pos[0] += 1
        if k == "NEG":
            return ("$end", None)
        return (k, v)
    cur = lambda: fields[st["count"]]
    def problem():
        out.append("OUT Please check your ddf file. Problematic field: '%s'" % cur().name)
    def action(r, vals):
        lhs, rhs, act = rules[r]
        if act is None:
            return vals[0] if vals else None
        f = cur() if st["count"] < len(fields) else None
        if act == "set":
            key = {"HEADER": "header", "MTXCNT_OUT": "mtx", "MATCNT_OUT": "mat", "RECCNT": "reccnt", "ORD_IGNORE": "ordign"}[rhs[0]]
            st[key] = vals[2]
        elif act == "fs":
            st["fs"] = vals[2][:127]
        elif act == "field_begin":
            if st["count"] == 1024 or st["count"] >= len(fields) - 1:
                out.append("OUT All possible fields used (max: 1024) - aborting.")
                raise Refuse()
            f.fixed = f.cntby = f.soft = f.softm = f.softt = -1; f.ord = 2147483647; f.index = st["count"]
        elif act == "name1":
            f.fixed = 1
            return vals[0]
        elif act == "count_name":
            found = [i for i in range(st["count"]) if fields[i].name == vals[0]]
            f.cntby = found[0] if found else st["count"]
        elif act == "count_value":
            f.fixed = vals[0]
        elif act == "head_end":
            # $0 = field_name, $-1 = field_type: taken from the stack by the caller
            pass
        elif act == "field_end":
            st["count"] += 1
        elif act == "limit":
            k = rhs[0]
            if k == "SOFT": f.soft = vals[2]
            elif k == "SOFTM": f.softm = vals[2]
            elif k == "SOFTT": f.softt = vals[2]
            elif k == "ORD":
                if st["ordign"] == 0: f.ord = vals[2]
        elif act == "enbby_begin":
            if f.enbby_count == 8:
                out.append("OUT All possible ENBBY lists used (max: 8) - aborting."); problem(); raise Refuse()
            f.enbby[f.enbby_count] = []
        elif act == "enbby_end":
            f.enbby_count += 1
        elif act == "slot":
            lst = f.enbby[f.enbby_count]
            if len(lst) == 8:
                out.append("OUT ENBBY list #%d of field '%s' has depleted all possible slots - aborting." % (f.enbby_count, f.name)); problem(); raise Refuse()
            name = vals[1]
            found = [i for i in range(st["count"]) if fields[i].name == name]
            if not found:
                out.append("OUT ENBBY list's entry #%d of field '%s' requires field '%s', but it doesn't exist in already parsed data - aborting." % (len(lst), f.name, name)); problem(); raise Refuse()
            e = fields[found[0]]
            if TYPES[e.type] not in INT_TYPES:
                out.append("OUT Enabling field '%s' for field '%s' is of an inappropriate type - aborting." % (e.name, f.name)); problem(); raise Refuse()
            lst.append((found[0], vals[3]))
        elif act in ("idx1", "idx2"):
            a = vals[0]; b = vals[2] if act == "idx2" else a
            if f.skip_count < 32:
                f.skip[f.skip_count][0:2] = [min(a, b), max(a, b)]
        elif act in ("sv_int1", "sv_int2"):
            if TYPES[f.type] not in INT_TYPES:
                out.append("OUT Field '%s' has SKIPIF int property while being non-int field." % f.name); raise Refuse()
            a = vals[0]; b = vals[2] if act == "sv_int2" else a
            if f.skip_count < 32:
                f.skip[f.skip_count][2:4] = [min(a, b), max(a, b)]
        elif act in ("sv_f1", "sv_f2"):
            if TYPES[f.type] != "FLOAT":
                out.append("OUT Field '%s' has SKIPIF float property on non-float field." % f.name); raise Refuse()
            a = f32(vals[0]); b = f32(vals[2]) if act == "sv_f2" else a
            if f.skip_count < 32:
                f.skip[f.skip_count][2:4] = [f32bits(min(a, b)), f32bits(max(a, b))]
        elif act in ("entry_idx", "entry_noidx"):
            if act == "entry_noidx" and f.skip_count < 32:
                f.skip[f.skip_count][0:2] = [-2147483648, 2147483647]
            f.skip_count = f.skip_count + 1 if f.skip_count < 32 else 33
        return vals[0] if vals else None

    stack = [(start_state, None)]
    la = None
    result = 0
    try:
        while True:
            s = stack[-1][0]
            if consistent[s]:
                r = default[s]
            else:
                if la is None:
                    la = read()
                k = la[0]
                if (s, k) in shift:
                    if k == "$end":
                        break  # accept
                    stack.append((shift[(s, k)], la[1])); la = None
                    continue
                r = reduce[s].get(k, default[s])
                if r is None:
                    out.append("ERR Bison parser error: syntax error.")
                    result = 1
                    break
            lhs, rhs, act = rules[r]
            n = len(rhs)
            vals = [v for _, v in stack[len(stack) - n:]] if n else []
            if act == "head_end":
                f = fields[st["count"]]
                f.type = stack[-2][1]; f.name = stack[-1][1][:127]
                v = None
            else:
                v = action(r, vals)
            if n:
                del stack[len(stack) - n:]
            stack.append((lalr_trans[(stack[-1][0], lhs)], v))
    except Refuse:
        result = 1
    out.append("RESULT %d" % result)
    out.append("READS %d" % reads[0])
    out.append("SETTINGS fs=%s reccnt=%d header=%d mtx=%d mat=%d ordign=%d count=%d" % (
        st["fs"].encode("latin1").hex(), st["reccnt"], st["header"], st["mtx"], st["mat"], st["ordign"], st["count"]))
    for i in range(min(st["count"] + 1, 1024)):
        f = fields[i]
        out.append("F%d idx=%d name=%s type=%d fixed=%d cntby=%d soft=%d softm=%d softt=%d ord=%d" % (
            i, f.index, f.name.encode("latin1").hex(), f.type, f.fixed, f.cntby, f.soft, f.softm, f.softt, f.ord))
        for k in range(8):
            if k < f.enbby_count or f.enbby[k]:
                out.append("  E%d %s" % (k, " ".join("%d:%d" % s for s in f.enbby[k][:8])))
        out.append("  S%d %s" % (f.skip_count, " ".join("%d,%d,%d,%d" % tuple(e) for e in f.skip[:min(f.skip_count + 1, 32)])))
    return out


# Random definitions and their mutations.
TYPES = TYPES
NAMES = ["a", "b", "c", "n", "x1"]
FLOATS = ["1.5", "0.0", "2.", "-0.25", "3.75"]

def tok(kind, text, value=None):
    return (kind, value, text)

def t_value():
    r = random.random()
    if r < 0.15: return tok("YES", "YES", 1)
    if r < 0.25: return tok("NO", "NO", 0)
    if r < 0.35: return tok("OFF", "OFF", -1)
    if r < 0.45: return tok("HEX_NUMBER", "0x10", 16)
    v = random.choice([0, 1, 2, 3, 5, 8, 9, 33, 1025, -3, 128, 129])
    return tok("DEC_NUMBER", str(v), v)

def t_float():
    s = random.choice(FLOATS); return tok("FLOAT_NUMBER", s, float(s))

def t_name():
    n = random.choice(NAMES); return tok("IDENTIFIER", n, n)

def P(c): return tok(c, c)
def K(k):
    if k in TYPES: return tok(k, k, TYPES.index(k))
    return tok(k, k, {"YES": 1, "NO": 0, "OFF": -1}.get(k))

def gen_skip_values():
    r = random.random()
    if CUR[0] == "FLOAT" and random.random() < 0.8: r = 0.5 + r / 2
    elif CUR[0] in INT_TYPES and random.random() < 0.8: r = r / 2
    if r < 0.3: return [t_value()]
    if r < 0.5: return [t_value(), tok("RANGE", ".."), t_value()]
    if r < 0.8: return [t_float()]
    return [t_float(), tok("RANGE", ".."), t_float()]

def gen_entry():
    out = [P("(")]
    if random.random() < 0.5:
        out += [t_value()] if random.random() < 0.5 else [t_value(), tok("RANGE", ".."), t_value()]
        out += [P(",")]
    out += gen_skip_values() + [P(")")]
    return out

DECL = []
CUR = [None]
def t_ref():
    if DECL and random.random() < 0.85:
        n = random.choice(DECL); return tok("IDENTIFIER", n[0], n[0])
    return t_name()

def gen_property():
    r = random.random()
    if r < 0.4:
        return [K(random.choice(["SOFT", "SOFTM", "SOFTT", "ORD"])), P("="), t_value()]
    if r < 0.7:
        out = [K("ENBBY"), P("="), P("[")]
        for i in range(random.choice([1, 1, 2, 3, 9])):
            if i: out.append(P(","))
            out += [P("("), t_ref(), P(","), t_value(), P(")")]
        return out + [P("]")]
    out = [K("SKIPIF"), P("="), P("[")]
    for i in range(random.choice([1, 1, 2, 3, 33])):
        if i: out.append(P(","))
        out += gen_entry()
    return out + [P("]")]

def gen_field():
    ty = random.choice(TYPES + ["UINT", "INT", "FLOAT", "FLOAT", "CHAR"])
    CUR[0] = ty
    nm = random.choice(NAMES)
    out = [K(ty), tok("IDENTIFIER", nm, nm)]
    r = random.random()
    if r < 0.2: out += [P("["), t_name(), P("]")]
    elif r < 0.4: out += [P("["), t_value(), P("]")]
    out.append(P(";"))
    n = random.choice([0, 0, 1, 2, 3, 9])
    for _ in range(n):
        out += gen_property() + [P(";")]
    DECL.append((nm, ty))
    return out

def gen_def():
    DECL.clear()
    out = []
    for _ in range(random.choice([0, 0, 1, 2, 3])):
        if random.random() < 0.2:
            out += [K("FS"), P("="), tok("STRING", '"s\\t"', "s\t")]
        else:
            out += [K(random.choice(["HEADER", "MTXCNT_OUT", "MATCNT_OUT", "RECCNT", "ORD_IGNORE"])), P("="), t_value()]
        out.append(P(";"))
    out.append(P("{"))
    for _ in range(random.choice([1, 2, 3, 4, 6])):
        out += gen_field()
    out.append(P("}"))
    return out

def random_token():
    r = random.random()
    if r < 0.3: return P(random.choice("(),;=[]{}@"))
    if r < 0.45: return t_value()
    if r < 0.55: return t_float()
    if r < 0.65: return t_name()
    if r < 0.7: return tok("RANGE", "..")
    if r < 0.73: return tok("STRING", '"q"', "q")
    if r < 0.75: return tok("CHAR_LITERAL", "'c'", ord("c"))
    if r < 0.77: return tok("NEG", "\x80")
    return K(random.choice(TYPES + ["SOFT", "SOFTM", "SOFTT", "ORD", "ENBBY", "SKIPIF", "HEADER", "FS", "RECCNT", "ORD_IGNORE"]))

def mutate(toks):
    toks = list(toks)
    for _ in range(random.choice([0, 1, 1, 2, 3])):
        if not toks: break
        i = random.randrange(len(toks) + 1)
        r = random.random()
        if r < 0.3 and i < len(toks): del toks[i]
        elif r < 0.6: toks.insert(i, random_token())
        elif r < 0.85 and i < len(toks): toks[i] = random_token()
        else: toks = toks[:i]
    if random.random() < 0.05:
        toks.append(tok("COMMENT_EOF", "/* open"))
    return toks


def main():
    random.seed(2024)
    per_first_message = {}
    seen = set()
    lines = []
    while len(seen) < 400:
        toks = mutate(gen_def())
        text = " ".join(t[2] for t in toks)
        if len(text) > 300 or text in seen:
            continue
        trace = run([(t[0], t[1]) for t in toks])
        msgs = [l for l in trace if l.startswith("OUT ") or l.startswith("ERR ")]
        key = msgs[0][:30] if msgs else "accepted"
        if per_first_message.get(key, 0) >= 50:
            continue
        per_first_message[key] = per_first_message.get(key, 0) + 1
        seen.add(text)
        result = next(l for l in trace if l.startswith("RESULT"))
        reads = next(l for l in trace if l.startswith("READS"))
        count = next(l for l in trace if l.startswith("SETTINGS")).split("count=")[1]
        lines.append("IN " + text.replace("\x80", "\\x80"))
        lines += msgs
        lines.append("%s %s COUNT %s" % (result, reads, count))
    sys.stdout.write("\n".join(lines) + "\n")

main()
