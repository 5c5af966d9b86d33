// Helpers for the disassembler's unit tests: a little DAT encoder of the
// tests' own, and a fixture that gives each test a run of its own with a
// cleared field table, a fresh pooler and captured messages, and builds fields by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "char_maps.h"
#include "char_stats.h"
#include "field_table.h"
#include "messages.h"
#include "pooler.h"
#include "run.h"
#include "value_store.h"

namespace disasm_test {

// Bytes of a DAT file, appended value by value, little-endian.
struct dat_bytes {
    std::string b;

    dat_bytes& u8(unsigned v)
    {
        b.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    dat_bytes& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(v >> (8 * i));
        return *this;
    }
    dat_bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    dat_bytes& f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(bits);
    }
    // Compact integer in its shortest form, or in `bytes` bytes when larger.
    dat_bytes& compact(std::uint32_t v, bool flag = false, int bytes = 0)
    {
        int need = v < 64 ? 1 : v < 8192 ? 2 : 3;
        if (bytes < need)
            bytes = need;
        unsigned first = (v & 0x3F) | (flag ? 0x80 : 0) | (bytes > 1 ? 0x40 : 0);
        u8(first);
        if (bytes > 1)
            u8(((v >> 6) & 0x7F) | (bytes > 2 ? 0x80 : 0));
        if (bytes > 2)
            u8((v >> 13) & 0xFF);
        return *this;
    }
    dat_bytes& units(const std::vector<std::uint16_t>& code_units)
    {
        for (std::uint16_t u : code_units) {
            u8(u);
            u8(u >> 8);
        }
        return *this;
    }
    // UNICODE value: byte length, then the units (ASCII text widened).
    dat_bytes& unicode(std::string_view ascii)
    {
        u32(static_cast<std::uint32_t>(2 * ascii.size()));
        for (char c : ascii) {
            u8(static_cast<unsigned char>(c));
            u8(0);
        }
        return *this;
    }
    dat_bytes& unicode_units(const std::vector<std::uint16_t>& code_units)
    {
        u32(static_cast<std::uint32_t>(2 * code_units.size()));
        return units(code_units);
    }
    // ASCF value as the writer stores it: 8-bit, with its NUL counted.
    dat_bytes& ascf(std::string_view text)
    {
        if (text.empty())
            return u8(0);
        compact(static_cast<std::uint32_t>(text.size() + 1));
        raw(text);
        return u8(0);
    }
    dat_bytes& raw(std::string_view bytes)
    {
        b.append(bytes);
        return *this;
    }
    std::vector<std::uint8_t> vec() const { return {b.begin(), b.end()}; }
};

class table_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ddf::clear_field_table(r.field_table);
        ASSERT_EQ(ddf::pooler_setup(r), 0);
        ddf::capture_messages(r.messages, &cap);
        disasm::reset_char_conversion(stats);
    }
    void TearDown() override
    {
        ddf::release_all_stores(r);
        ddf::pooler_report_and_release(r);
        ddf::capture_messages(r.messages, nullptr);
    }

    // Appends a field with a fixed count, or counted by the field named cntby.
    ddf::field_def& add(ddf::field_type type, const char* name, std::int32_t count = 1, const char* cntby = nullptr)
    {
        ddf::field_def& f = r.field_table.fields[r.field_table.count];
        f.index = r.field_table.count;
        std::snprintf(f.name, sizeof f.name, "%s", name);
        f.type = type;
        f.fixed_count = cntby ? -1 : count;
        f.cntby = cntby ? index_of(cntby) : -1;
        f.soft = f.softm = f.softt = -1;
        f.ord = ddf::ord_unset;
        ++r.field_table.count;
        return f;
    }
    std::int32_t index_of(const char* name)
    {
        for (std::int32_t i = 0; i < r.field_table.count; ++i) {
            if (std::strcmp(r.field_table.fields[i].name, name) == 0)
                return i;
        }
        ADD_FAILURE() << "no field " << name;
        return -1;
    }
    // Adds an ENBBY list of (field name, value) slots to f.
    void enbby(ddf::field_def& f, std::initializer_list<std::pair<const char*, std::int32_t>> slots)
    {
        ddf::enbby_list& list = f.enbby[f.enbby_count++];
        for (const auto& [name, value] : slots)
            list.slots[list.slot_count++] = {index_of(name), value};
    }
    static void skipif(ddf::field_def& f, std::int32_t lo_index, std::int32_t hi_index, std::int32_t lo,
                       std::int32_t hi)
    {
        ddf::skipif_entry& e = f.skipif[f.skipif_count++];
        e.lo_index = lo_index;
        e.hi_index = hi_index;
        e.lo_value.i = lo;
        e.hi_value.i = hi;
    }
    static void skipif_float(ddf::field_def& f, float lo, float hi)
    {
        ddf::skipif_entry& e = f.skipif[f.skipif_count++];
        e.lo_index = -2147483647 - 1;
        e.hi_index = 2147483647;
        e.lo_value.f = lo;
        e.hi_value.f = hi;
    }

    std::unique_ptr<ddf::run> owned_run = std::make_unique<ddf::run>();
    ddf::run& r = *owned_run;
    ddf::message_capture cap;
    // What the readers count, as a conversion owns it (on the heap: its
    // per-unit table is 512 KiB).
    std::unique_ptr<disasm::char_stats> stats_storage = std::make_unique<disasm::char_stats>();
    disasm::char_stats& stats = *stats_storage;
};

}  // namespace disasm_test
