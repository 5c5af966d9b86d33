#!/usr/bin/env python3
# Writes the seed corpora of the converter fuzz targets: small DAT files for
# the fixed definitions (fixed_definitions.cpp), encoded here field by field,
# and, given a built qxdisasm, the text tables that it makes of them.
#   fuzz/make_seeds.py [path/to/qxdisasm]
import os
import re
import struct
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))


def u32(v): return struct.pack('<I', v & 0xFFFFFFFF)
def u8(v): return struct.pack('<B', v & 0xFF)
def f32(v): return struct.pack('<f', v)


def compact(v, flag=0):
    if v < 64:
        return bytes([v | flag])
    if v < 8192:
        return bytes([64 + v % 64 | flag, v // 64])
    return bytes([64 + v % 64 | flag, 128 + (v // 64) % 128, v // 8192])


def uni(s): b = s.encode('utf-16-le'); return u32(len(b)) + b


def ascf(s):
    if s == '':
        return b'\0'
    b = s.encode('latin-1') + b'\0'
    return compact(len(b)) + b


def ascf_wide(s): return compact(len(s) + 1, 0x80) + (s + '\0').encode('utf-16-le')
def mtx(meshes, texs): return u32(len(meshes)) + b''.join(map(uni, meshes)) + u32(len(texs)) + b''.join(map(uni, texs))
def mat(pairs): return u32(len(pairs)) + b''.join(u32(a) + u32(b) for a, b in pairs)


def every_type(id, kind, delta, vals, mask, flags, w, names, texts, model, mats, extra):
    r = u32(id) + u8(kind) + u8(delta) + compact(len(vals)) + b''.join(u32(v) for v in vals)
    if kind == 1 or (kind == 2 and id == 0):
        r += u32(mask)
    r += bytes(flags) + f32(w[0]) + f32(w[1]) + b''.join(map(uni, names)) + texts[0] + texts[1] + mtx(*model) + mat(mats)
    return r + compact(extra[0]) + compact(extra[1])


def settings(words, parts, hidden, mats, note, f):
    r = compact(len(words)) + b''.join(map(ascf, words)) + b''.join(mtx(*p) for p in parts) + u32(hidden)
    if hidden == 7:
        r += b''.join(mat(m) for m in mats)
    if hidden == 0x10:
        r += uni(note)
    return r + f32(f[0]) + f32(f[1])


def eight_bit_counts(tag, m, names, meshes, tail):
    r = u8(tag) + u8(m) + b''.join(map(uni, names))
    if (m == 1 and tag == 1) or m == 0:
        r += b''.join(mtx(*x) for x in meshes)
    return r + u8(tail)


trailer = ascf('DuzoZodirav')

# Records that line up in a table (no character the table writes as tab, LF
# or CR) and records that do not.
every_clean = [
    every_type(7, 1, -1, [3, -9, 100], 0xDEADBEEF, [0x10, 0xFF], (0.25, -0.50000006), ['sw\tord'], [ascf('x\ty\r\n'), ascf('')],
               (['m1', 'm2'], ['t1']), [(5, 2), (-3, 4)], (63, 64)),
    every_type(0, 2, 5, [], 1, [1, 2], (-1e10, 3e7), ['a\u00e9b', '\u4e00\u2014\u00a0'], [ascf_wide('wide\u3001'), ascf('\xa0')],
               ([], []), [], (8191, 8192)),
    every_type(9, 0, 0, [1] * 5, 0, [0, 0], (float('nan'), float('nan')), [], [ascf('a' * 70), ascf('b')], (['x'], []), [(1, 1)],
               (2097151, 0)),
    every_type(1, 3, 100, [7], 0, [17, 0], (float('inf'), -1e-7), ['', 'q', 'r'], [ascf('z'), ascf('')], ([''], ['']),
               [(-1, -1)] * 3, (200, 65536)),
]
every_broken = every_type(0, 2, 5, [], 1, [1, 2], (-1e10, 0.0), ['a\u00bbb', 'c'], [ascf_wide('wide'), ascf('\xbb')],
                          ([], []), [], (1, 2))
settings_records = [
    settings(['one', 'two', 'three'], [(['a'], ['b', 'c']), ([], [])], 7, [[(1, 2)], [], [(3, 4)]], '', (1.0, 2.5)),
    settings([], [([], ['t']), (['m'], [])], 0x10, [], 'note', (2.5, -0.0)),
]
eight_records = [
    eight_bit_counts(1, 1, ['n'], [(['a'] * 8, ['b'] * 8)], 3),
    eight_bit_counts(2, 0, [], [([], []), (['c'], [])], 200),
    eight_bit_counts(0, 2, ['p', ''], [], 0),
]
# The first byte picks the definition: 0 every_type, 1 settings,
# 2 eight_bit_counts, 3 single_field; bit 2 adds -q, bits 3-5 run the program.
disasm_seeds = {
    'every_type.dat': b'\x00' + u32(len(every_clean)) + b''.join(every_clean) + trailer,
    'every_type_broken.dat': b'\x00' + u32(2) + every_clean[0] + every_broken,
    'every_type_short.dat': b'\x04' + u32(5) + every_clean[0] + every_clean[1][:7],
    'cmp_every_type.dat': b'\x38' + u32(len(every_clean)) + b''.join(every_clean),
    'settings.dat': b'\x01' + b''.join(settings_records),
    'cmp_settings.dat': b'\x39' + b''.join(settings_records),
    'eight_bit_counts.dat': b'\x02' + b''.join(eight_records),
    'eight_bit_counts_q.dat': b'\x06' + b''.join(eight_records),
    'single_field.dat': b'\x03' + u32(3) + uni('hello') + uni('') + u32(3000) + b'\x41\x00' * 1500,
    'single_field_odd.dat': b'\x03' + u32(2) + u32(5) + b'a\0b\0c' + u32(0xFFFFFFFF),
}
# The round trip takes only every_type (even first byte) and eight_bit_counts.
roundtrip_seeds = {
    'every_type.dat': b'\x00' + u32(len(every_clean)) + b''.join(every_clean) + trailer,
    'every_type_q.dat': b'\x04' + u32(len(every_clean)) + b''.join(every_clean),
    'every_type_broken.dat': b'\x00' + u32(1) + every_broken,
    'eight_bit_counts.dat': b'\x01' + b''.join(eight_records),
}


def write_corpus(target, seeds):
    d = os.path.join(here, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(d, name), 'wb') as f:
            f.write(data)


def fixed_definitions():
    with open(os.path.join(here, 'fixed_definitions.cpp')) as f:
        return dict(re.findall(r'\{"(\w+)", R"\((.*?)\)"', f.read(), re.S))


write_corpus('fuzz_disasm', disasm_seeds)
write_corpus('fuzz_roundtrip', roundtrip_seeds)
defs = fixed_definitions()
write_corpus('fuzz_definition', {'fixed_%s.ddf' % n: t.encode() for n, t in defs.items()})
pipeline = {}
for name, selector in (('every_type', 0), ('settings', 1), ('eight_bit_counts', 2), ('single_field', 3)):
    ddf = defs[name].encode()
    pipeline[name + '.bin'] = struct.pack('<H', len(ddf)) + ddf + disasm_seeds[name + '.dat'][1:]
write_corpus('fuzz_pipeline', pipeline)

if len(sys.argv) > 1:
    asm = {
        # A row of "settings" in the layout qxasm reads (tabs, count columns).
        'settings.txt': b'\x01' + b'1\tone\t\t1\ta\t2\tb\tc\t0\t\t0\t\t\t7\t1\t5\t6\t\t1.5\t2.5\n'
                        b'0\t\t\t0\t\t0\t\t\t0\t\t0\t\t\t16\t\t\t\tnote\xbbtab\t-1e39\tnan\n',
        'every_type_q.txt': b'\x04' + b'7\t1\t-1\t1\t-5\t\t\tFF\t10\tff\t0.5\tx\t\t\xbb\xac\xab\t\t0\t\t\t0\t\t0'
                            b'\t\t\t\t\t9000\t+0x1F\r\n',
    }
    with tempfile.TemporaryDirectory() as tmp:
        for name, selector in (('every_type', 0), ('eight_bit_counts', 2), ('single_field', 3)):
            ddf = os.path.join(tmp, name + '.ddf')
            dat = os.path.join(tmp, name + '.dat')
            txt = os.path.join(tmp, name + '.txt')
            with open(ddf, 'w') as f:
                f.write(defs[name])
            with open(dat, 'wb') as f:
                f.write(disasm_seeds[name + '.dat'][1:])
            subprocess.run([sys.argv[1], '-d', ddf, dat, txt], check=True, stdout=subprocess.DEVNULL)
            with open(txt, 'rb') as f:
                table = f.read()
            asm[name + '.txt'] = bytes([selector]) + table
            if name == 'every_type':
                asm['cmp_every_type.txt'] = bytes([selector | 0x38]) + table
    write_corpus('fuzz_asm', asm)
