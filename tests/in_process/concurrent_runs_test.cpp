// Both converters' in-memory entries on several threads at once: each run
// object owns its field table, value stores, pooler and messages (and each
// load its scanner and parser), so a conversion gives on a crowded process
// exactly what it gives alone. The ThreadSanitizer build runs this test too, where a shared variable that a
// run writes is reported even when the results happen to agree.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "asm/driver.h"
#include "disasm/driver.h"
#include "memory_run.h"
#include "run.h"

namespace {

struct pipeline_case {
    const char* what;
    const char* definition;
    std::string table;
};

// Definitions of different shapes (so that the field tables, the pools and
// the value stores differ), good tables and refused ones.
const pipeline_case pipeline_cases[] = {
    {"every type",
     "{\n\tUINT a;\n\tUCHAR n;\n\tINT v[n];\n\t\tSOFT = 2;\n\tASCF s;\n\tUNICODE u;\n"
     "\tFLOAT f;\n\tMTX m;\n\t\tSOFTM = 1;\n\t\tSOFTT = 1;\n\tMAT p;\n\t\tSOFTM = 1;\n}\n",
     "h\n7\t2\t-1\t5\tt\xBBx\tu\t1.5\t1\tm\t1\tt\t1\t4\t9\n8\t2\t3\t4\tab\tcd\t-2.25\t1\tm\t1\tt\t1\t4\t9\n"},
    {"a counted field", "{\n\tUCHAR n;\n\tUINT v[n];\n\t\tSOFT = 3;\n\tCHEX c;\n}\n",
     "h\n3\t1\t2\t3\t0x7F\n0\t\t\t\t0x01\n"},
    {"fixed record count", "RECCNT = 3;\n{\n\tUINT a;\n\tFLOAT f;\n}\n", "a\tf\n1\t0.5\n2\t1e3\n3\t-0\n"},
    {"HEADER OFF", "HEADER = OFF;\n{\n\tCNTR c;\n\tHEX h;\n}\n", "c\th\n2097151\t0xDEADBEEF\n0\t0\n"},
    {"a row error", "{\n\tUINT a;\n\tINT b;\n}\n", "a\tb\n1\t2\nx\t3\n"},
    {"a syntax error", "{ UINT }", "a\n1\n"},
};

struct pipeline_result {
    ddf::memory_result assembled;
    std::optional<ddf::memory_result> disassembled;  // only when qxasm wrote a DAT file
};

// qxasm over the table, then qxdisasm over the DAT file it wrote, each on a
// run object of its own, or both on the one given: a run object kept for
// many conversions (as the fuzz targets keep one) must give the same.
pipeline_result run_pipeline(const pipeline_case& c, ddf::run* kept = nullptr)
{
    pipeline_result r;
    const std::string definition_path = "t.ddf", table_path = "t.txt", dat_path = "t.dat", out_path = "back.txt",
                      export_path = "export.ddf";
    const ddf::memory_input to_dat =
        ddf::memory_input_for(c.definition, definition_path, c.table, table_path, dat_path);
    r.assembled = kept ? qxasm::qxasm_in_memory(*kept, to_dat) : qxasm::qxasm_in_memory(to_dat);
    if (r.assembled.output) {
        const ddf::memory_input to_table =
            ddf::memory_input_for(c.definition, definition_path, *r.assembled.output, dat_path, out_path, export_path);
        r.disassembled = kept ? disasm::qxdisasm_in_memory(*kept, to_table) : disasm::qxdisasm_in_memory(to_table);
    }
    return r;
}

// Empty when equal, else what differs first.
std::string difference(const ddf::memory_result& a, const ddf::memory_result& b)
{
    if (a.status != b.status)
        return "status";
    if (a.output != b.output)
        return "output";
    if (a.exported != b.exported)
        return "export";
    if (a.messages.out != b.messages.out)
        return "standard output";
    if (a.messages.err != b.messages.err)
        return "standard error";
    return "";
}

std::string difference(const pipeline_result& a, const pipeline_result& b)
{
    std::string d = difference(a.assembled, b.assembled);
    if (!d.empty())
        return "qxasm " + d;
    if (a.disassembled.has_value() != b.disassembled.has_value())
        return "qxdisasm ran in one and not the other";
    if (a.disassembled) {
        d = difference(*a.disassembled, *b.disassembled);
        if (!d.empty())
            return "qxdisasm " + d;
    }
    return "";
}

TEST(concurrent_runs, each_conversion_gives_what_it_gives_alone)
{
    constexpr std::size_t case_count = std::size(pipeline_cases);
    std::vector<pipeline_result> alone;
    for (const pipeline_case& c : pipeline_cases)
        alone.push_back(run_pipeline(c));
    // The cases must show both outcomes, or the comparison proves little.
    ASSERT_EQ(alone[0].assembled.status, 0);
    ASSERT_TRUE(alone[0].disassembled && alone[0].disassembled->status == 0 && alone[0].disassembled->exported);
    ASSERT_NE(alone[case_count - 1].assembled.status, 0);

    constexpr std::size_t thread_count = 4;
    constexpr std::size_t rounds = 3;  // each thread runs every case this often
    // One list of differences per thread, read after the joins.
    std::vector<std::vector<std::string>> found(thread_count);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < thread_count; ++t) {
        threads.emplace_back([t, &alone, &found] {
            // Every other thread keeps one run object for all its
            // conversions; the others make one per conversion.
            std::unique_ptr<ddf::run> kept = t % 2 ? std::make_unique<ddf::run>() : nullptr;
            for (std::size_t i = 0; i < rounds * case_count; ++i) {
                // Every thread starts at another case, so different inputs
                // meet at the same time.
                std::size_t k = (i + t) % case_count;
                std::string d = difference(run_pipeline(pipeline_cases[k], kept.get()), alone[k]);
                if (!d.empty())
                    found[t].push_back(std::string(pipeline_cases[k].what) + ": " + d);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (std::size_t t = 0; t < thread_count; ++t)
        for (const std::string& d : found[t])
            ADD_FAILURE() << "thread " << t << ", " << d;
}

}  // namespace
