// Scratch files and in-process runs for the fuzz targets.
#include "in_process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "definition_loader.h"
#include "pooler.h"
#include "run_child.h"

namespace fuzz {

namespace {

// A scratch directory's name is this prefix and then its owner's process id in decimal.
// make_scratch_dir builds that form and remove_stale_dirs parses it, so the two must change
// together.
constexpr std::string_view scratch_prefix = "quillory-fuzz-";

// A target that crashed aborts without its exit handlers, so its directory
// stays; the next target removes those whose process has gone.
void remove_stale_dirs(const std::filesystem::path& base)
{
    std::error_code ec;
    // When base cannot be opened, ec is set and the iterator starts at its end, so the loop body
    // does not run.
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, scratch_prefix.size(), scratch_prefix) != 0)
            continue;
        // "quillory-fuzz-4711" gives 4711. A name without digits after the prefix gives 0, which
        // the test below drops: kill with 0 would ask about the caller's own process group instead
        // of one process.
        long pid = std::strtol(name.c_str() + scratch_prefix.size(), nullptr, 10);
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH means it
        // is gone; EPERM means it runs under another user, and its directory must stay.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

std::string make_scratch_dir()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
    remove_stale_dirs(base);
    std::filesystem::path dir = base / (std::string(scratch_prefix) + std::to_string(getpid()));
    // Process ids get reused, so a crashed process with this same id may have left its directory
    // here. remove_stale_dirs keeps it, since that id is now alive, and create_directories returns
    // false for a directory that already exists, which would end in the abort below.
    std::filesystem::remove_all(dir, ec);
    if (!std::filesystem::create_directories(dir, ec)) {
        std::fprintf(stderr, "fuzz: cannot create scratch directory %s\n", dir.c_str());
        std::abort();
    }
    return dir.string();
}

void remove_scratch_dir()
{
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of an exit handler, which would
    // terminate the process.
    std::filesystem::remove_all(scratch_dir(), ec);
}

}  // namespace

const std::string& scratch_dir()
{
    // Never destroyed: the exit handler that removes the directory runs after
    // the destructors of statics made before it was registered.
    static const std::string* dir = [] {
        auto* d = new std::string(make_scratch_dir());
        std::atexit(remove_scratch_dir);
        return d;
    }();
    return *dir;
}

ddf::run& the_run()
{
    static const std::unique_ptr<ddf::run> r = std::make_unique<ddf::run>();
    return *r;
}

std::string scratch_path(std::string_view name)
{
    return scratch_dir() + "/" + std::string(name);
}

void write_file(const std::string& path, std::string_view bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The tests run in this order because buffered bytes may reach the file only in fclose, so a
    // full disk can first show there. Empty bytes pass: fwrite returns 0, which equals the size.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::optional<std::string> read_file(const std::string& path)
{
    // A file that exists but is empty gives an empty string, not nullopt; check_program_agrees
    // relies on that difference.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void remove_file(const std::string& path)
{
    std::remove(path.c_str());
}

namespace {

// A private copy of the program at path, made on first use: a rebuild that
// relinks the program while the fuzzer runs then cannot get in the way.
const std::string& program_copy(const std::string& path)
{
    static std::map<std::string, std::string> copies;
    auto it = copies.find(path);
    if (it == copies.end()) {
        // Copies are numbered in order of first use: program-0, then program-1. The map keeps its
        // entries in place, so references returned earlier stay valid as it grows.
        std::string copy = scratch_path("program-" + std::to_string(copies.size()));
        std::error_code ec;
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            fail("cannot copy " + path);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all, ec);
        it = copies.emplace(path, copy).first;
    }
    return it->second;
}

}  // namespace

run_result run_program(const std::string& original, const std::vector<std::string>& args)
{
    const std::string& path = program_copy(original);
    std::vector<std::string> command = {path};
    command.insert(command.end(), args.begin(), args.end());
    run_result r;
    quillory::ToolExit exit = quillory::RunChild(command, {}, r.messages.out, r.messages.err);
    if (exit.how == quillory::ToolExit::How::NotStarted)
        fail("cannot start " + path);
    if (exit.how != quillory::ToolExit::How::Exited)
        fail(path + " ended by a signal", &r);
    // Exit statuses keep only the low 8 bits, so -1 arrives as 255 and has to be turned back
    // before it can equal the in-process status.
    r.status = exit.status == 255 ? -1 : exit.status;
    return r;
}

bool checks_program(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;  // 32-bit FNV-1a
    // Unsigned arithmetic wraps modulo 2^32, as the hash needs. With size 0 the start value stays,
    // and 2166136261 % 1000 is 261, so an empty input is not chosen.
    for (std::size_t k = 0; k < size; ++k)
        h = (h ^ data[k]) * 16777619u;
    return h % program_check_period == 0;
}

void check_same_as_program(const run_result& in_process, const run_result& program)
{
    if (in_process.status != program.status || in_process.messages.out != program.messages.out ||
        in_process.messages.err != program.messages.err) {
        // fail prints only the program's result, so the in-process side is printed here first to
        // have both in the log.
        std::fprintf(stderr, "---- in process: status %d, standard output:\n%s\n---- standard error:\n%s\n",
                     in_process.status, in_process.messages.out.c_str(), in_process.messages.err.c_str());
        fail("the program itself ends differently from the run in process", &program);
    }
}

void fail(std::string_view what, const run_result* run)
{
    // A string_view need not end in a NUL, so its length is passed as the precision.
    std::fprintf(stderr, "\n==== fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    if (run) {
        std::fprintf(stderr, "---- status %d, standard output:\n%s\n---- standard error:\n%s\n", run->status,
                     run->messages.out.c_str(), run->messages.err.c_str());
    }
    std::abort();
}

void check_program_agrees(const std::string& program, const std::vector<std::string>& args, const run_result& memory,
                          const std::string& output_path, const std::string& export_path)
{
    // Without the removal, a file left by an earlier input could pass for this run's output when
    // the program writes none.
    remove_file(output_path);
    if (!export_path.empty())
        remove_file(export_path);
    run_result child = run_program(program, args);
    check_same_as_program(memory, child);
    // Both sides are optionals: two missing outputs agree, while a missing one differs from an
    // empty one.
    if (read_file(output_path) != memory.output)
        fail("the program writes another output than the run in memory", &child);
    if (!export_path.empty() && read_file(export_path) != memory.exported)
        fail("the program writes another export than the run in memory", &child);
}

bool for_each_loaded_field(ddf::run& r, std::string_view definition, ddf::message_capture& messages,
                           const std::function<void(const ddf::field_def&)>& each)
{
    // Capture starts before the set-up, so messages from a failed set-up or load also land in
    // messages.
    ddf::capture_messages(r.messages, &messages);
    bool loaded = ddf::pooler_setup(r) == 0 && ddf::load_definition_text(r, definition, "definition.ddf") == 0;
    for (int i = 0; loaded && i < r.field_table.count; ++i)
        each(r.field_table.fields[i]);
    // The release runs after a failed load too, and before the capture ends, so whatever it
    // reports still goes to messages. Callbacks should copy what they need from a field and not
    // keep the reference past this point.
    ddf::pooler_report_and_release(r);
    ddf::capture_messages(r.messages, nullptr);
    return loaded;
}

}  // namespace fuzz

// libFuzzer calls this once before the first input (every target links this
// file). The runs of one process then share the
// pooler's blocks.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The setting belongs to the pooler of the_run, so only conversions given that run object
    // profit from it.
    ddf::pooler_keep_blocks(fuzz::the_run().pooler, ddf::pooler_max_kept_blocks);
    return 0;
}
