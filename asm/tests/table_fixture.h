// A field table filled by hand for the assembler's unit tests: fields are
// declared in a compact form, the stores come from the real post-parse
// initialisation, and messages are captured for exact comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "char_maps.h"
#include "field_table.h"
#include "messages.h"
#include "pooler.h"
#include "post_parse_init.h"
#include "run.h"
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
inline void declare(ddf::run& r, std::initializer_list<field_spec> fields)
{
    ddf::clear_field_table(r.field_table);
    int i = 0;
    for (const field_spec& s : fields) {
        ddf::field_def& f = r.field_table.fields[i];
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
    r.field_table.count = i;
}

// Adds one ENBBY list of (field, value) slots to field i.
inline void add_enbby(ddf::run& r, int i, std::initializer_list<ddf::enbby_slot> slots)
{
    ddf::field_def& f = r.field_table.fields[i];
    ddf::enbby_list& list = f.enbby[f.enbby_count++];
    list.slot_count = 0;
    for (const ddf::enbby_slot& s : slots)
        list.slots[list.slot_count++] = s;
}

class table_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ddf::capture_messages(r.messages, &messages);
        ASSERT_EQ(ddf::pooler_setup(r), 0);
    }
    void TearDown() override
    {
        ddf::release_all_stores(r);
        ddf::pooler_report_and_release(r);
        ddf::capture_messages(r.messages, nullptr);
    }
    // Declares the fields and runs the post-parse initialisation on them.
    void setup(std::initializer_list<field_spec> fields)
    {
        declare(r, fields);
        ASSERT_EQ(qxasm::post_parse_init(r), 0) << messages.out;
        messages.out.clear();
    }
    ddf::field_def& field(int i) { return r.field_table.fields[i]; }

    std::unique_ptr<ddf::run> owned_run = std::make_unique<ddf::run>();
    ddf::run& r = *owned_run;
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
