#include "work_file_removal.h"

#include <mutex>
#include <thread>
#include <utility>

#include "function_.h"

namespace quillory {

namespace {

// One removal at a time; the process waits for it on the way out.
class Remover {
public:
    ~Remover() { Wait(); }

    void Wait()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (thread_.joinable())
            thread_.join();
    }

    void Start(std::vector<std::string> paths)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (thread_.joinable())
            thread_.join();
        thread_ = std::thread([paths = std::move(paths)] {
            for (const std::string& path : paths) {
                try {
                    DeleteFileIfExists(path);
                } catch (...) {
                    // Left under its waiting name: the next call tries again
                    // and reports it.
                }
            }
        });
    }

private:
    std::mutex mutex_;
    std::thread thread_;
};

Remover& remover()
{
    static Remover instance;
    return instance;
}

}  // namespace

void RemoveWorkFilesLater(const std::string& work_dir, const std::vector<std::string>& names, std::size_t& moved)
{
    moved = 0;
    remover().Wait();
    // What an earlier removal could not take, or a run that ended before its
    // removal did, goes now, so no waiting name is taken twice.
    for (const std::string& left : FilesStartingWith(work_dir, kRemovalPrefix))
        DeleteFileIfExists(work_dir + left);
    std::vector<std::string> waiting;
    try {
        for (; moved < names.size(); ++moved) {
            std::string aside = work_dir + std::string(kRemovalPrefix) + names[moved];
            if (MoveAsideForRemoval(work_dir + names[moved], aside))
                waiting.push_back(std::move(aside));
        }
    } catch (...) {
        remover().Start(std::move(waiting));
        throw;
    }
    remover().Start(std::move(waiting));
}

void WaitForWorkFileRemoval()
{
    remover().Wait();
}

}  // namespace quillory
