#!/usr/bin/env python3
"""Turns the standard's text tables in this folder into mpeg_tables.cpp.

Usage: generate_tables.py TABLE_DIR OUTPUT.cpp
"""
import os
import sys


def words(path):
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield line.split()


def read_bitrates(path):
    rates = {}
    version = None
    for w in words(path):
        if w[0] == ".version":
            version = int(w[1])
        elif w[0].startswith("layer"):
            values = [int(v) for v in w[1:]]
            assert len(values) == 16, w
            rates[(version, int(w[0][5:]))] = values
    return rates


def read_allocation(path):
    rows = list(words(path))
    sblimit = int(rows[0][0])
    nbal = [0] * 32
    classes = [[(0, 0, 0)] * 16 for _ in range(32)]
    counts = [0] * 32
    for row in rows[1:]:
        sb, index, steps, bits, group, _quant = (int(v) for v in row)
        assert sb < sblimit and index < 16
        counts[sb] = max(counts[sb], index + 1)
        if index == 0:
            nbal[sb] = bits
        else:
            assert group in (1, 3)
            classes[sb][index] = (steps, bits, 1 if group == 1 else 0)
    for sb in range(sblimit):
        # The allocation field is just wide enough for the subband's indexes.
        assert counts[sb] == 1 << nbal[sb], (path, sb, counts[sb], nbal[sb])
    return sblimit, nbal, classes


def read_window(path):
    values = {}
    with open(path, encoding="ascii") as f:
        text = f.read().replace("]=", "] = ")
    tokens = text.replace("D[", " D[ ").split()
    i = 0
    while i < len(tokens):
        if tokens[i] == "D[":
            index = int(tokens[i + 1].rstrip("]"))
            j = i + 2
            if tokens[j] == "]":
                j += 1
            if tokens[j] == "=":
                j += 1
            values[index] = tokens[j]
            i = j + 1
        else:
            i += 1
    assert sorted(values) == list(range(512)), "dewindow must hold D[0..511]"
    return [values[k] for k in range(512)]


def read_huffman(path):
    tables = {}
    current = None
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            w = line.split()
            if w[0] == ".table":
                current = {"number": int(w[1]), "xlen": int(w[2]), "ylen": int(w[3]),
                           "linbits": int(w[4]), "codes": [], "reference": None}
                tables[current["number"]] = current
            elif w[0] == ".reference":
                current["reference"] = int(w[1])
            elif w[0] == ".end":
                break
            else:
                if current["number"] >= 32:
                    value, hlen, hcod = int(w[0]), int(w[1]), w[2]
                else:
                    value = (int(w[0]) << 4) | int(w[1])
                    hlen, hcod = int(w[2]), w[3]
                assert len(hcod) == hlen and set(hcod) <= {"0", "1"}
                current["codes"].append((hcod, value))
    assert sorted(tables) == list(range(34))
    for t in tables.values():
        if t["reference"] is not None:
            t["codes"] = tables[t["reference"]]["codes"]
    return tables


def build_lookup(codes, root_bits):
    """A multi-level lookup table for a prefix code, as a list of entries."""
    entries = []

    def build(code_list, bits):
        start = len(entries)
        size = 1 << bits
        entries.extend([None] * size)
        longer = {}
        for code, value in code_list:
            if len(code) <= bits:
                pad = bits - len(code)
                base = int(code, 2) << pad if code else 0
                for k in range(1 << pad):
                    assert entries[start + base + k] is None, "code is not prefix-free"
                    entries[start + base + k] = (len(code) << 16) | value
            else:
                longer.setdefault(code[:bits], []).append((code[bits:], value))
        for prefix, rest in sorted(longer.items()):
            slot = start + int(prefix, 2)
            assert entries[slot] is None, "code is not prefix-free"
            sub_bits = min(max(len(c) for c, _ in rest), 8)
            entries[slot] = ("link", sub_bits)
            offset = build(rest, sub_bits)
            entries[slot] = 0x80000000 | (sub_bits << 24) | offset
        for k in range(size):
            if entries[start + k] is None:
                # A bit pattern no code begins with (damaged data): take all
                # the bits looked at as one code of value 0.
                entries[start + k] = bits << 16
        return start

    build(codes, root_bits)
    return entries


def c_array(values, per_line=12):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def main():
    table_dir, output = sys.argv[1], sys.argv[2]
    p = lambda name: os.path.join(table_dir, name)
    out = ['// Generated by mpegaudio/tables/generate_tables.py; do not edit.',
           '#include "mpegaudio/mpeg_tables.h"', "", "namespace zenlith::tables {", ""]

    rates = read_bitrates(p("bitrates"))
    out.append("const std::uint16_t kBitrates[2][3][16] = {")
    for version in (0, 1):
        out.append("  {")
        for layer in (1, 2, 3):
            out.append("    {" + ", ".join(str(v) for v in rates[(version, layer)]) + "},")
        out.append("  },")
    out.append("};\n")

    out.append("const Layer2AllocationTable kLayer2Allocation[5] = {")
    for n in range(5):
        sblimit, nbal, classes = read_allocation(p("alloc_%d" % n))
        out.append("  {%d, {%s}, {" % (sblimit, ", ".join(str(v) for v in nbal)))
        for sb in range(32):
            out.append("    {" + ", ".join("{%d, %d, %d}" % c for c in classes[sb]) + "},")
        out.append("  }},")
    out.append("};\n")

    window = read_window(p("dewindow"))
    out.append("const double kSynthesisWindow[512] = {")
    out.append(c_array(window, 8))
    out.append("};\n")

    huffman = read_huffman(p("huffcode"))
    all_entries = []
    heads = []
    for n in range(34):
        t = huffman[n]
        if not t["codes"]:
            heads.append((0, 0, t["linbits"]))
            continue
        if t["reference"] is not None:
            # Same codes as the referenced table, only the linbits differ.
            offset, root_bits, _ = heads[t["reference"]]
            heads.append((offset, root_bits, t["linbits"]))
            continue
        max_len = max(len(c) for c, _ in t["codes"])
        root_bits = min(max_len, 8)
        entries = build_lookup(t["codes"], root_bits)
        heads.append((len(all_entries), root_bits, t["linbits"]))
        all_entries.extend(entries)
    out.append("const HuffmanTable kHuffmanTables[34] = {")
    for h in heads:
        out.append("    {%d, %d, %d}," % h)
    out.append("};\n")
    out.append("const std::uint32_t kHuffmanEntries[] = {")
    out.append(c_array(["0x%08x" % e for e in all_entries], 8))
    out.append("};")
    out.append("const std::uint32_t kHuffmanEntryCount = %d;\n" % len(all_entries))

    longs, shorts, slen, pretab = {}, {}, {}, None
    slices = {}
    for w in words(p("layer3_bands")):
        if w[0] == "long":
            longs[int(w[1])] = [int(v) for v in w[2:]]
            assert len(longs[int(w[1])]) == 23
        elif w[0] == "short":
            shorts[int(w[1])] = [int(v) for v in w[2:]]
            assert len(shorts[int(w[1])]) == 14
        elif w[0] in ("slen1", "slen2"):
            slen[w[0]] = [int(v) for v in w[1:]]
        elif w[0] == "pretab":
            pretab = [int(v) for v in w[1:]]
        elif w[0] == "slices":
            slices[(int(w[1]), int(w[2]))] = [int(v) for v in w[3:]]
    rates = len(longs)
    assert sorted(longs) == sorted(shorts) == list(range(rates))
    out.append("const std::uint16_t kLongBands[%d][23] = {" % rates)
    out.extend("    {%s}," % ", ".join(map(str, longs[r])) for r in range(rates))
    out.append("};\n")
    out.append("const std::uint16_t kShortBands[%d][14] = {" % rates)
    out.extend("    {%s}," % ", ".join(map(str, shorts[r])) for r in range(rates))
    out.append("};\n")
    out.append("const std::uint8_t kSlen[2][16] = {{%s}, {%s}};\n" % (
        ", ".join(map(str, slen["slen1"])), ", ".join(map(str, slen["slen2"]))))
    assert len(pretab) == 22
    out.append("const std::uint8_t kPretab[22] = {%s};\n" % ", ".join(map(str, pretab)))
    out.append("const std::uint8_t kSliceCounts[6][3][4] = {")
    for case in range(6):
        out.append("    {" + ", ".join("{%s}" % ", ".join(map(str, slices[(case, k)]))
                                      for k in range(3)) + "},")
    out.append("};\n")
    out.append("}  // namespace zenlith::tables")

    text = "\n".join(out) + "\n"
    try:
        with open(output, encoding="ascii") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="ascii") as f:
        f.write(text)


if __name__ == "__main__":
    main()
