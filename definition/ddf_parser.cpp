// Recursive-descent parser of the definition language, one function per rule.
// It runs actions and detects errors at the same points as an LALR(1) parser
// with default reductions: a rule whose last symbol has been read is reduced
// before the next token is looked at unless that token can continue it, and
// on a token that nothing accepts the default reductions still run first.
#include "ddf_parser.h"

#include "ddf_actions.h"
#include "ddf_scanner.h"
#include "run.h"

namespace ddf {

namespace {

// One token of look-ahead, read only when a rule needs to look at it.
struct lookahead {
    bool valid = false;
    int kind = TK_EOF;
    token_value value;
};

// One parse: the scanner it reads and its one token of look-ahead, handed to
// every rule's function (as a hand-written parser passes its state).
struct parser {
    run& r;
    scanner_state& sc;
    lookahead la;
};

int look(parser& p)
{
    if (!p.la.valid) {
        int kind = next_token(p.sc);
        p.la.kind = kind < 0 ? TK_EOF : kind;  // bytes above 127 read as the end
        p.la.value = scanned_value(p.sc);
        p.la.valid = true;
    }
    return p.la.kind;
}

// Consumes the look-ahead when it is of the given kind; its value goes to *v.
bool accept(parser& p, int kind, token_value* v = nullptr)
{
    if (look(p) != kind)
        return false;
    if (v)
        *v = p.la.value;
    p.la.valid = false;
    return true;
}

int syntax_error(parser& p)
{
    msg_err(p.r, "Bison parser error: %s.\n", "syntax error");
    return -1;
}

int expect(parser& p, int kind)
{
    return accept(p, kind) ? 0 : syntax_error(p);
}

bool is_value_token(int kind)
{
    return kind == TK_YES || kind == TK_NO || kind == TK_OFF || kind == TK_DEC_NUMBER || kind == TK_HEX_NUMBER;
}

// value : YES | NO | OFF | DEC_NUMBER | HEX_NUMBER
bool accept_value(parser& p, std::int32_t& v)
{
    token_value tv;
    if (!is_value_token(look(p)) || !accept(p, look(p), &tv))
        return false;
    v = tv.i;
    return true;
}

// overflow_text is the literal when it lies beyond float's range (the scanner
// then gives an infinity), else null.
bool accept_float(parser& p, float& f, const char*& overflow_text)
{
    token_value tv;
    if (!accept(p, TK_FLOAT_NUMBER, &tv))
        return false;
    f = tv.f;
    overflow_text = tv.text;
    return true;
}

// field_type : UINT | INT | UCHAR | CHAR | HEX | CHEX | FLOAT | UNICODE | ASCF | MTX | MAT | CNTR
bool accept_field_type(parser& p, field_type& t)
{
    token_value tv;
    if (!is_type_token(look(p)) || !accept(p, look(p), &tv))
        return false;
    t = static_cast<field_type>(tv.i);
    return true;
}

bool is_setting_keyword(int kind)
{
    return kind == TK_HEADER || kind == TK_MTXCNT_OUT || kind == TK_MATCNT_OUT || kind == TK_RECCNT ||
           kind == TK_ORD_IGNORE || kind == TK_FS;
}

bool is_property_start(int kind)
{
    return kind == TK_SOFT || kind == TK_SOFTM || kind == TK_SOFTT || kind == TK_ORD || kind == TK_SKIPIF ||
           kind == TK_ENBBY;
}

// setting : HEADER "=" value | MTXCNT_OUT "=" value | MATCNT_OUT "=" value
//         | RECCNT "=" value | ORD_IGNORE "=" value | FS "=" STRING
int parse_setting(parser& p)
{
    int keyword = look(p);
    accept(p, keyword);
    if (expect(p, '=') != 0)
        return -1;
    if (keyword == TK_FS) {
        token_value text;
        if (!accept(p, TK_STRING, &text))
            return syntax_error(p);
        act_set_fs(p.r, text.text);
        return 0;
    }
    std::int32_t v;
    if (!accept_value(p, v))
        return syntax_error(p);
    act_setting(p.r, keyword, v);
    return 0;
}

// settings_opt : (empty) | settings
// settings     : setting ";" | settings setting ";"
int parse_settings_opt(parser& p)
{
    while (is_setting_keyword(look(p))) {
        if (parse_setting(p) != 0 || expect(p, ';') != 0)
            return -1;
    }
    return 0;
}

// field_name : IDENTIFIER | IDENTIFIER "[" count "]"
// count      : IDENTIFIER | value
int parse_field_name(parser& p, const char*& name)
{
    token_value id;
    if (!accept(p, TK_IDENTIFIER, &id))
        return syntax_error(p);
    name = id.text;
    if (!accept(p, '[')) {
        act_fixed_count(p.r, 1);
        return 0;
    }
    token_value counter;
    std::int32_t v;
    if (accept(p, TK_IDENTIFIER, &counter)) {
        // Nothing can continue "count : IDENTIFIER", so it is reduced before
        // the closing bracket is read; either way before field_head_end.
        act_count_name(p.r, counter.text);
        return expect(p, ']');
    }
    if (!accept_value(p, v))
        return syntax_error(p);
    act_fixed_count(p.r, v);
    return expect(p, ']');
}

// limit_property : SOFT "=" value | SOFTM "=" value | SOFTT "=" value | ORD "=" value
int parse_limit_property(parser& p)
{
    int keyword = look(p);
    accept(p, keyword);
    if (expect(p, '=') != 0)
        return -1;
    std::int32_t v;
    if (!accept_value(p, v))
        return syntax_error(p);
    act_limit(p.r, keyword, v);
    return 0;
}

// enbby_slot : "(" IDENTIFIER "," value ")"
int parse_enbby_slot(parser& p)
{
    token_value name;
    std::int32_t v;
    if (expect(p, '(') != 0)
        return -1;
    if (!accept(p, TK_IDENTIFIER, &name))
        return syntax_error(p);
    if (expect(p, ',') != 0)
        return -1;
    if (!accept_value(p, v))
        return syntax_error(p);
    if (expect(p, ')') != 0)
        return -1;
    return act_enbby_slot(p.r, name.text, v);
}

// enbby_slots : enbby_slot | enbby_slots "," enbby_slot
int parse_enbby_slots(parser& p)
{
    do {
        if (parse_enbby_slot(p) != 0)
            return -1;
    } while (accept(p, ','));
    return 0;
}

// skip_values : value | FLOAT_NUMBER | value RANGE value | FLOAT_NUMBER RANGE FLOAT_NUMBER
int parse_skip_values(parser& p)
{
    std::int32_t a, b;
    if (accept_value(p, a)) {
        b = a;
        if (accept(p, TK_RANGE) && !accept_value(p, b))
            return syntax_error(p);
        return act_skip_int(p.r, a, b);
    }
    float f, g;
    const char* f_overflow;
    const char* g_overflow = nullptr;
    if (accept_float(p, f, f_overflow)) {
        g = f;
        if (accept(p, TK_RANGE) && !accept_float(p, g, g_overflow))
            return syntax_error(p);
        return act_skip_float(p.r, f, g, f_overflow ? f_overflow : g_overflow);
    }
    return syntax_error(p);
}

// skip_entry  : "(" index_range "," skip_values ")" | "(" skip_values ")"
// index_range : value | value RANGE value
//
// After "(" and integers, ")" makes them the values; any other token makes
// them the index range (the default), which then needs the ",".
int parse_skip_entry(parser& p)
{
    if (expect(p, '(') != 0)
        return -1;
    std::int32_t a, b;
    if (!accept_value(p, a)) {
        if (parse_skip_values(p) != 0 || expect(p, ')') != 0)
            return -1;
        act_skip_entry_end(p.r, false);
        return 0;
    }
    b = a;
    if (accept(p, TK_RANGE) && !accept_value(p, b))
        return syntax_error(p);
    if (look(p) == ')') {
        if (act_skip_int(p.r, a, b) != 0)
            return -1;
        accept(p, ')');
        act_skip_entry_end(p.r, false);
        return 0;
    }
    act_index_range(p.r, a, b);
    if (expect(p, ',') != 0 || parse_skip_values(p) != 0 || expect(p, ')') != 0)
        return -1;
    act_skip_entry_end(p.r, true);
    return 0;
}

// skip_entries : skip_entry | skip_entries "," skip_entry
int parse_skip_entries(parser& p)
{
    do {
        if (parse_skip_entry(p) != 0)
            return -1;
    } while (accept(p, ','));
    return 0;
}

// list_property : enbby_begin ENBBY "=" "[" enbby_slots "]"
//               | SKIPIF "=" "[" skip_entries "]"
// enbby_begin   : (empty)
int parse_list_property(parser& p)
{
    if (look(p) == TK_ENBBY) {
        if (act_enbby_begin(p.r) != 0)
            return -1;
        accept(p, TK_ENBBY);
        if (expect(p, '=') != 0 || expect(p, '[') != 0 || parse_enbby_slots(p) != 0 || expect(p, ']') != 0)
            return -1;
        act_enbby_end(p.r);
        return 0;
    }
    accept(p, TK_SKIPIF);
    if (expect(p, '=') != 0 || expect(p, '[') != 0 || parse_skip_entries(p) != 0)
        return -1;
    return expect(p, ']');
}

// property : limit_property | list_property
int parse_property(parser& p)
{
    if (look(p) == TK_ENBBY || look(p) == TK_SKIPIF)
        return parse_list_property(p);
    return parse_limit_property(p);
}

// properties_opt : (empty) | properties
// properties     : property ";" | properties property ";"
//
// Ends on the first token that starts no property; that token has then been read.
int parse_properties_opt(parser& p)
{
    while (is_property_start(look(p))) {
        if (parse_property(p) != 0 || expect(p, ';') != 0)
            return -1;
    }
    return 0;
}

// field          : field_begin field_type field_name field_head_end ";" properties_opt
// field_begin    : (empty)
// field_head_end : (empty)
//
// field_begin runs before the type keyword is looked at: for the first field
// it is not yet read, for a later one it is the token that ended the previous
// field, whatever it is.
int parse_field(parser& p)
{
    if (act_field_begin(p.r) != 0)
        return -1;
    field_type type;
    if (!accept_field_type(p, type))
        return syntax_error(p);
    const char* name = nullptr;
    if (parse_field_name(p, name) != 0)
        return -1;
    act_field_head_end(p.r, type, name);
    if (expect(p, ';') != 0 || parse_properties_opt(p) != 0)
        return -1;
    act_field_end(p.r);
    return 0;
}

// field_block : "{" fields "}"
// fields      : field | fields field
int parse_field_block(parser& p)
{
    if (expect(p, '{') != 0)
        return -1;
    do {
        if (parse_field(p) != 0)
            return -1;
    } while (!accept(p, '}'));
    return 0;
}

// definition : settings_opt field_block
// (followed by the end of input)
int parse_whole(parser& p)
{
    if (parse_settings_opt(p) != 0 || parse_field_block(p) != 0)
        return -1;
    return look(p) == TK_EOF ? 0 : syntax_error(p);
}

}  // namespace

int parse_definition(run& r, scanner_state& sc)
{
    parser p{r, sc, lookahead{}};
    return parse_whole(p) == 0 ? parse_ok : parse_refused;
}

}  // namespace ddf
