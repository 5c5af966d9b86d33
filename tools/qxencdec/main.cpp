// qxencdec stand-in: "-s IN OUT" decodes a file of the stand-in format and
// writes nothing when IN is not one; "-h V IN OUT" encodes IN with header
// version V. Two banner lines come first on standard output; errors go to
// standard error. Exit status 0 on success, 1 on a failed file, 2 on usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "file_system.h"
#include "stand_in_format.h"
#include "utf16_names.h"

namespace {

// File names are UTF-8 inside and reach Windows as UTF-16 through the
// converters' own file calls, so names outside the ANSI code page open.
using platform::open_stream;
using platform::remove_file;

void usage()
{
    std::fputs("usage: qxencdec -s <encoded_in> <decoded_out>\n"
               "       qxencdec -h <version> <plain_in> <encoded_out>\n"
               "versions: 414 413 412 411 111 120 121 211 212\n",
               stderr);
}

bool read_whole(const char* path, std::string& bytes)
{
    std::FILE* f = open_stream(path, "rb");
    if (f == nullptr)
        return false;
    char buffer[16 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);  // got <= sizeof buffer
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Writes the file whole or not at all: a failed write removes what was begun.
bool write_whole(const char* path, const std::string& bytes)
{
    std::FILE* f = open_stream(path, "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        remove_file(path);
    return ok;
}

const char* reason(qxencdec::decode_error why)
{
    switch (why) {
    case qxencdec::decode_error::no_header:
        return "it carries no qxencdec stand-in header";
    case qxencdec::decode_error::unknown_version:
        return "its header names an unknown version";
    case qxencdec::decode_error::bad_length:
        return "its length does not match its header (truncated?)";
    case qxencdec::decode_error::bad_checksum:
        return "its checksum does not match (damaged?)";
    case qxencdec::decode_error::none:
        break;
    }
    return "unknown reason";
}

int decode_file(const char* in, const char* out)
{
    std::string bytes;
    if (!read_whole(in, bytes)) {
        std::fprintf(stderr, "Cannot read '%s'.\n", in);
        return 1;
    }
    qxencdec::decode_error why{};
    std::optional<qxencdec::decoded> result = qxencdec::decode(bytes, why);
    if (!result) {
        std::fprintf(stderr, "Not decoded '%s': %s. Nothing written.\n", in, reason(why));
        return 1;
    }
    if (!write_whole(out, result->plain)) {
        std::fprintf(stderr, "Cannot write '%s'.\n", out);
        return 1;
    }
    std::printf("Decoded '%s' (header %s, %lu bytes) to '%s'.\n", in, result->version.c_str(),
                static_cast<unsigned long>(result->plain.size()), out);
    return 0;
}

int encode_file(const char* version, const char* in, const char* out)
{
    if (!qxencdec::is_known_version(version)) {
        std::fprintf(stderr, "Unknown header version '%s'.\n", version);
        usage();
        return 2;
    }
    std::string bytes;
    if (!read_whole(in, bytes)) {
        std::fprintf(stderr, "Cannot read '%s'.\n", in);
        return 1;
    }
    if (bytes.size() > qxencdec::kMaxPayload) {
        std::fprintf(stderr, "'%s' is too large to encode.\n", in);
        return 1;
    }
    if (!write_whole(out, qxencdec::encode(version, bytes))) {
        std::fprintf(stderr, "Cannot write '%s'.\n", out);
        return 1;
    }
    std::printf("Encoded '%s' (%lu bytes) to '%s' with header %s.\n", in, static_cast<unsigned long>(bytes.size()), out,
                version);
    return 0;
}

int run(int argc, char** argv)
{
    std::puts("qxencdec stand-in 1.0 (Quillory)");
    std::puts("Protects nothing: replace this program by the real qxencdec to work on game files.");
    std::fflush(stdout);

    int status = 2;
    if (argc == 4 && std::strcmp(argv[1], "-s") == 0)
        status = decode_file(argv[2], argv[3]);
    else if (argc == 5 && std::strcmp(argv[1], "-h") == 0)
        status = encode_file(argv[2], argv[3], argv[4]);
    else
        usage();
    std::fflush(stdout);
    return status;
}

}  // namespace

#ifdef _WIN32
// The command line as UTF-16, each argument handed on as UTF-8.
int wmain(int argc, wchar_t** argv)
{
    return platform::run_with_utf8_arguments(argc, argv, run);
}
#else
int main(int argc, char** argv)
{
    return run(argc, argv);
}
#endif
