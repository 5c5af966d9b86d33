// The qxencdec stand-in: its format round-trips every byte under all nine
// versions and refuses what it did not write; its program prints two banner
// lines and writes no output file when the input does not decode.
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"
#include "scratch_dir.h"
#include "stand_in_format.h"

namespace {

// Checks the format functions in memory, then the built program as a child process. The format
// tests hand encode() output, whole or altered, and foreign text to decode() and compare the bytes
// and the decode_error. The program tests start their children in the fixture's scratch directory,
// so relative names in the arguments and files written through dir_ meet in the same place.
const std::string kVersions[] = {"414", "413", "412", "411", "111", "120", "121", "211", "212"};

// Three rounds of 256 values give the 768 bytes that the expected messages name. NUL, CR and LF
// are among them, so a text-mode read or write on Windows would show.
std::string all_bytes()
{
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int c = 0; c < 256; ++c)
            bytes.push_back(static_cast<char>(c));
    return bytes;
}

TEST(stand_in_format, RoundTripsUnderEveryVersion)
{
    for (const std::string& version : kVersions) {
        SCOPED_TRACE(version);
        std::string encoded = qxencdec::encode(version, all_bytes());
        EXPECT_EQ(encoded.size(), qxencdec::kHeaderSize + all_bytes().size());
        EXPECT_EQ(encoded.find(all_bytes().substr(0, 64)), std::string::npos) << "payload left as it was";
        qxencdec::decode_error why{};
        auto decoded = qxencdec::decode(encoded, why);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(why, qxencdec::decode_error::none);
        EXPECT_EQ(decoded->version, version);
        EXPECT_EQ(decoded->plain, all_bytes());
    }
    // An empty payload leaves the header alone: exactly 20 bytes with length 0, the shortest file
    // decode() accepts.
    qxencdec::decode_error why{};
    auto empty = qxencdec::decode(qxencdec::encode("111", ""), why);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->plain, "");
}

TEST(stand_in_format, RefusesWhatItDidNotWrite)
{
    const std::string good = qxencdec::encode("414", "some table bytes");
    std::string flipped = good;
    // One changed payload bit leaves header and length valid, so only the checksum can notice it.
    flipped[qxencdec::kHeaderSize + 3] ^= 1;
    std::string bad_version = good;
    // Offset 8 holds the first version digit, so "414" becomes "914", which is not in the list.
    bad_version[8] = '9';
    // decode() checks header, version, length and checksum in that order and stops at the first
    // failure. The truncated file would fail its checksum too, but is reported as bad_length.
    struct {
        const char* name;
        std::string file;
        qxencdec::decode_error why;
    } cases[] = {
        {"plain text", "[General]\r\nname=x\r\n", qxencdec::decode_error::no_header},
        {"empty", "", qxencdec::decode_error::no_header},
        {"magic only", std::string(qxencdec::kMagic), qxencdec::decode_error::no_header},
        {"unknown version", bad_version, qxencdec::decode_error::unknown_version},
        {"truncated", good.substr(0, good.size() - 1), qxencdec::decode_error::bad_length},
        {"extended", good + "x", qxencdec::decode_error::bad_length},
        {"damaged payload", flipped, qxencdec::decode_error::bad_checksum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as none, so the comparison below also shows that decode() set a reason.
        qxencdec::decode_error why{};
        EXPECT_FALSE(qxencdec::decode(c.file, why));
        EXPECT_EQ(why, c.why);
    }
}

// GoogleTest builds a new fixture object for each test, so each starts in an empty directory that
// is removed afterwards.
class stand_in_program : public testing::Test {
protected:
    test_support::program_result run(const std::vector<std::string>& args)
    {
        return test_support::run_program(QXENCDEC_PATH, args, dir_.path());
    }
    test_support::scratch_dir dir_;
};

// The program prints these lines before it looks at its arguments, so they are expected on usage
// errors too.
const char kBanner[] = "qxencdec stand-in 1.0 (Quillory)\n"
                       "Protects nothing: replace this program by the real qxencdec to work on game files.\n";

TEST_F(stand_in_program, EncodesThenDecodes)
{
    dir_.write("plain.dat", all_bytes());
    auto encoded = run({"-h", "211", "plain.dat", "enc.dat"});
    EXPECT_EQ(encoded.exit_code, 0) << encoded.err;
    EXPECT_EQ(encoded.out, std::string(kBanner) + "Encoded 'plain.dat' (768 bytes) to 'enc.dat' with header 211.\n");
    auto decoded = run({"-s", "enc.dat", "dec.dat"});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, std::string(kBanner) + "Decoded 'enc.dat' (header 211, 768 bytes) to 'dec.dat'.\n");
    // read_file() gives an empty optional for a missing file, which compares unequal, so the test
    // fails without a separate existence check.
    EXPECT_EQ(test_support::read_file(dir_.file("dec.dat")), all_bytes());
}

// Names outside any one code page, as players' folders have them: the
// files open and the messages name them as given (UTF-8).
TEST_F(stand_in_program, FileNamesInAnyScript)
{
    dir_.write("plain.dat", all_bytes());
    const std::string encoded = "оружие 武器.dat";
    const std::string decoded = "снова また.dat";
    auto encoding = run({"-h", "414", "plain.dat", encoded});
    EXPECT_EQ(encoding.exit_code, 0) << encoding.err;
    EXPECT_EQ(encoding.out,
              std::string(kBanner) + "Encoded 'plain.dat' (768 bytes) to '" + encoded + "' with header 414.\n");
    auto decoding = run({"-s", encoded, decoded});
    EXPECT_EQ(decoding.exit_code, 0) << decoding.err;
    // Encoding the decoded file again proves it exists under its non-ASCII name. The last step
    // ends in an ASCII name, which the plain fopen in read_file() can open on every platform.
    auto back = run({"-h", "414", decoded, "again.dat"});
    EXPECT_EQ(back.exit_code, 0) << back.err;
    auto plain = run({"-s", "again.dat", "plain again.dat"});
    EXPECT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_EQ(test_support::read_file(dir_.file("plain again.dat")), all_bytes());
}

TEST_F(stand_in_program, WritesNoOutputForInputWithoutHeader)
{
    dir_.write("system.ini", "[General]\r\n");
    auto result = run({"-s", "system.ini", "dec-system.ini"});
    EXPECT_EQ(result.exit_code, 1);
    // Exactly the banner: the "Decoded" line is printed only after the output file has been
    // written.
    EXPECT_EQ(result.out, kBanner);
    EXPECT_EQ(result.err, "Not decoded 'system.ini': it carries no qxencdec stand-in header. Nothing written.\n");
    EXPECT_FALSE(test_support::file_exists(dir_.file("dec-system.ini")));
}

TEST_F(stand_in_program, FailuresWriteNothing)
{
    dir_.write("plain.dat", "abc");
    // A missing input gives status 1; the unknown version, the lacking operand, the unknown option
    // and the empty command give 2. Hence the loop asks only for a nonzero status.
    const std::vector<std::vector<std::string>> commands = {
        {"-s", "missing.dat", "out.dat"},      {"-h", "414", "missing.dat", "out.dat"},
        {"-h", "999", "plain.dat", "out.dat"}, {"-h", "414", "plain.dat"},
        {"-x", "plain.dat", "out.dat"},        {},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(testing::PrintToString(command));
        auto result = run(command);
        EXPECT_NE(result.exit_code, 0);
        EXPECT_EQ(result.out, kBanner);
        EXPECT_FALSE(result.err.empty());
        // All commands share one directory, so an out.dat left by one would fail the later ones as
        // well.
        EXPECT_FALSE(test_support::file_exists(dir_.file("out.dat")));
    }
}

}  // namespace
