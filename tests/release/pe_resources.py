"""Reads what a release check needs from a Windows PE file: its sections and
its version resource (VS_VERSIONINFO), by the PE/COFF layout alone."""
import struct

RT_VERSION = 16


class PeFile:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        (_, count, _, symbols, symbol_count, optional_size, _) = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError("not a 64-bit PE file")
        directories = struct.unpack_from("<I", data, optional + 108)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i)
                            for i in range(directories)]
        strings = symbols + symbol_count * 18  # COFF string table: long section names
        self.sections = {}
        table = optional + optional_size
        for i in range(count):
            raw = data[table + 40 * i:table + 40 * i + 40]
            name = raw[:8].rstrip(b"\0").decode()
            if name.startswith("/"):
                start = strings + int(name[1:])
                name = data[start:data.index(b"\0", start)].decode()
            virtual_size, address, raw_size, raw_offset = struct.unpack_from("<IIII", raw, 8)
            self.sections[name] = (address, virtual_size, raw_offset, raw_size)

    def section_data(self, name):
        _, virtual_size, offset, size = self.sections[name]
        return self.data[offset:offset + min(size, virtual_size)]

    def offset_of(self, rva):
        for address, virtual_size, offset, _ in self.sections.values():
            if address <= rva < address + virtual_size:
                return offset + rva - address
        raise ValueError("address %#x is in no section" % rva)

    def resource(self, type_id):
        """The bytes of the first resource of a type (first name, first language)."""
        rva, size = self.directories[2]
        if size == 0:
            return None
        base = self.offset_of(rva)
        entry = self._entry(base, 0, type_id)
        while entry is not None and entry & 0x80000000:
            entry = self._entry(base, entry & 0x7FFFFFFF, None)
        if entry is None:
            return None
        data_rva, data_size = struct.unpack_from("<II", self.data, base + entry)
        start = self.offset_of(data_rva)
        return self.data[start:start + data_size]

    def _entry(self, base, directory, wanted):
        named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
            if wanted is None or ident == wanted:
                return target
        return None


def _align(offset):
    return (offset + 3) & ~3


def _block(data, offset):
    """One node of the version resource: (key, value bytes, text?, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + 6
    while data[end:end + 2] != b"\0\0":
        end += 2
    key = data[offset + 6:end].decode("utf-16-le")
    value_start = _align(end + 2)
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[value_start:min(value_start + value_bytes, offset + length)]
    children = []
    child = _align(value_start + value_bytes)
    while child < offset + length:
        node, child_length = _block(data, child)
        children.append(node)
        child = _align(child + child_length)
    return (key, value, kind == 1, children), length


def version_info(pe):
    """{"FileVersion": (a, b, c, d), "ProductVersion": (...), "strings": {name: text}}"""
    data = pe.resource(RT_VERSION)
    if data is None:
        return None
    (key, fixed, _, children), _ = _block(data, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError("version resource named %r" % key)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        raise ValueError("no VS_FIXEDFILEINFO")
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for name, _, _, tables in children:
        if name != "StringFileInfo":
            continue
        for _, _, _, entries in tables:
            for text_name, value, _, _ in entries:
                strings[text_name] = value.decode("utf-16-le").split("\0")[0]
    return {"FileVersion": split(file_ms, file_ls),
            "ProductVersion": split(product_ms, product_ls), "strings": strings}
