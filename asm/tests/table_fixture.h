// A field table filled by hand for the assembler's unit tests: fields are
// declared in a compact form, the stores come from the real post-parse
// initialisation, and messages are captured for exact comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "char_maps.h"
#include "field_table.h"
#include "messages.h"
#include "pooler.h"
#include "post_parse_init.h"
#include "value_store.h"

namespace qxasm_test {

struct field_spec {
    ddf::field_type type;
    const char* name;
    int fixed = 1;   // -1 for a counted field
    int cntby = -1;  // index of the counting field
    int soft = -1;
    int softm = -1;
    int softt = -1;
};

// Clears the table and declares the fields, without running set-up.
inline void declare(std::initializer_list<field_spec> fields)
{
    ddf::clear_field_table();
    int i = 0;
    for (const field_spec& s : fields) {
        ddf::field_def& f = ddf::field_table.fields[i];
        f.index = i;
        std::strncpy(f.name, s.name, ddf::name_size - 1);
        f.type = s.type;
        f.fixed_count = s.fixed;
        f.cntby = s.cntby;
        f.soft = s.soft;
        f.softm = s.softm;
        f.softt = s.softt;
        f.ord = ddf::ord_unset;
        ++i;
    }
    ddf::field_table.count = i;
}

// Adds one ENBBY list of (field, value) slots to field i.
inline void add_enbby(int i, std::initializer_list<ddf::enbby_slot> slots)
{
    ddf::field_def& f = ddf::field_table.fields[i];
    ddf::enbby_list& list = f.enbby[f.enbby_count++];
    list.slot_count = 0;
    for (const ddf::enbby_slot& s : slots)
        list.slots[list.slot_count++] = s;
}

class table_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ddf::capture_messages(&messages);
        ASSERT_EQ(ddf::pooler_setup(), 0);
    }
    void TearDown() override
    {
        ddf::release_all_stores();
        ddf::pooler_report_and_release();
        ddf::capture_messages(nullptr);
    }
    // Declares the fields and runs the post-parse initialisation on them.
    void setup(std::initializer_list<field_spec> fields)
    {
        declare(fields);
        ASSERT_EQ(qxasm::post_parse_init(), 0) << messages.out;
        messages.out.clear();
    }
    ddf::field_def& field(int i) { return ddf::field_table.fields[i]; }

    ddf::message_capture messages;
};

inline std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace qxasm_test
