// The world of the workflow tests: a program directory P (with a space in its
// name) holding copies of the staged qxencdec stand-in and converters, a
// folder of game files beside it, a scripted window, and a builder for the
// DAT bytes of the test definition "items.ddf".
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "native_paths.h"
#include "paths.h"
#include "scratch_dir.h"
#include "session.h"
#include "stand_in_format.h"
#include "work_file_removal.h"
#include "workflows.h"

namespace quillory::testing_ui {

namespace fs = std::filesystem;

inline const std::string kRule = "------------------------------";

// The exit status of a converter that returns -1, as the platform reports it.
#ifdef _WIN32
inline const std::string kConverterFailed = "exit status -1";
#else
inline const std::string kConverterFailed = "exit status 255";
#endif
inline const std::string kTools = "++++++++++++++++++++++++++++++";

// One record: id, an 8-bit name, a counted list of values, a weight, a note.
inline const char kItemsDefinition[] = "// test table: the counted field changes the record's length\n"
                                       "RECCNT = OFF;\n"
                                       "{\n"
                                       "\tUINT id;\n"
                                       "\tASCF name;\n"
                                       "\tUINT count;\n"
                                       "\tINT values[count];\n"
                                       "\t\tSOFT = 1;\n"
                                       "\tFLOAT weight;\n"
                                       "\tUNICODE note;\n"
                                       "}\n";

// Little-endian DAT bytes in the encodings the converters share.
class DatBytes {
public:
    DatBytes& u32(std::uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            bytes_.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
        return *this;
    }
    DatBytes& f32(float f)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return u32(bits);
    }
    // 8-bit ASCF with its NUL; texts here stay below 63 bytes (one length byte).
    DatBytes& ascf(const std::string& text)
    {
        bytes_.push_back(static_cast<char>(text.size() + 1));
        bytes_ += text;
        bytes_.push_back('\0');
        return *this;
    }
    DatBytes& unicode(const std::string& ascii)
    {
        u32(static_cast<std::uint32_t>(2 * ascii.size()));
        for (char c : ascii) {
            bytes_.push_back(c);
            bytes_.push_back('\0');
        }
        return *this;
    }
    DatBytes& item(std::uint32_t id, const std::string& name, std::vector<std::int32_t> values, float weight,
                   const std::string& note)
    {
        u32(id).ascf(name).u32(static_cast<std::uint32_t>(values.size()));
        for (std::int32_t v : values)
            u32(static_cast<std::uint32_t>(v));
        return f32(weight).unicode(note);
    }
    // What qxasm writes after the last record.
    DatBytes& trailer()
    {
        bytes_ += std::string("\x0C"
                              "SafePackage\0",
                              13);
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

class WorkflowTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_cwd_ = fs::current_path();
        home_ = native(dir_.file("Quillory home") + "/");
        games_ = native(dir_.file("game files") + "/");
        fs::create_directories(home_);
        fs::create_directories(games_);
        for (const char* tool_dir : {"QxEncDec281", "Qx Asm & Dis-Asm 0981"})
            fs::copy(std::string(QUILLORY_STAGING_DIR) + "/" + tool_dir, home_ + tool_dir, fs::copy_options::recursive);
        paths_ = MakePaths(home_);
        fs::create_directories(paths_.work);  // as after the first run
        definition(Chronicle::C6, "items.ddf", kItemsDefinition);
    }
    void TearDown() override { fs::current_path(saved_cwd_); }

    // For a table of cases that each need the world as SetUp makes it.
    void Restart()
    {
        TearDown();
        fs::remove_all(home_);
        fs::remove_all(games_);
        ui_ = FakeUI();
        session_ = Session();
        SetUp();
    }

    // P + "temp/" + name, as the program log writes work files.
    std::string shown(const std::string& name) const { return home_ + native("temp/") + name; }
    std::string work(const std::string& name) const { return paths_.work + name; }

    void definition(Chronicle chronicle, const std::string& name, const std::string& text)
    {
        std::string dir = paths_.converter + ChronicleDirectory(chronicle);
        fs::create_directories(dir);
        ASSERT_TRUE(test_support::write_file(dir + name, text));
    }
    // Under the game folder; `name` may hold "/" for subfolders.
    std::string game_file(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(test_support::write_file(games_ + native(name), bytes));
        return games_ + native(name);
    }
    std::string encoded_game_file(const std::string& name, const std::string& plain)
    {
        return game_file(name, qxencdec::encode("414", plain));
    }
    // The plain bytes of an encoded file; fails the test when it does not decode.
    std::string decoded(const std::string& path, const std::string& version)
    {
        std::optional<std::string> file = test_support::read_file(path);
        if (!file) {
            ADD_FAILURE() << "cannot read " << path;
            return {};
        }
        qxencdec::decode_error why{};
        std::optional<qxencdec::decoded> result = qxencdec::decode(*file, why);
        if (!result) {
            ADD_FAILURE() << path << " does not decode";
            return {};
        }
        EXPECT_EQ(result->version, version);
        return result->plain;
    }
    static bool is_current(const std::string& dir) { return same_directory(fs::current_path().string(), dir); }

    std::set<std::string> work_files() const
    {
        WaitForWorkFileRemoval();
        std::set<std::string> names;
        if (fs::is_directory(paths_.work))
            for (const fs::directory_entry& entry : fs::directory_iterator(paths_.work))
                names.insert(entry.path().filename().string());
        return names;
    }

    void open(const std::string& path)
    {
        ui_.open_answer = path;
        OpenFile1Click(ui_, paths_, session_);
    }
    void save(const std::string& target, std::optional<std::string> header)
    {
        ui_.save_answer = target;
        ui_.header_answer = std::move(header);
        ui_.program_log.clear();
        SaveFile1Click(ui_, paths_, session_);
    }

    // The sample items file: two records, one with an empty list.
    static std::string items_dat()
    {
        return DatBytes()
            .u32(2)
            .item(101, "Short Sword", {5, -7}, 1.25f, "Plain steel.")
            .item(102, "Long Bow", {}, 0.5f, "")
            .trailer()
            .str();
    }
    static LineList items_table()
    {
        return {"id\tname\tcount\tvalues[0]\tvalues[1]\tweight\tnote",
                "101\tShort Sword\t2\t5\t-7\t1.250000\tPlain steel.", "102\tLong Bow\t0\t\t\t0.500000\t"};
    }

    test_support::scratch_dir dir_;
    fs::path saved_cwd_;
    std::string home_;   // P
    std::string games_;  // where the user keeps game files
    Paths paths_;
    FakeUI ui_;
    Session session_;
};

}  // namespace quillory::testing_ui
