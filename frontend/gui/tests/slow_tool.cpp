// Stands in for a tool that takes long: prints two banner lines, then keeps
// appending to the file named by its last argument, 4096 bytes every 20 ms,
// until it is ended from outside. The window's busy-state tests run it as
// qxencdec.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    std::puts("slow tool");
    std::puts("ends only when it is ended");
    std::fflush(stdout);
    if (argc < 2)
        return 2;
    std::FILE* out = std::fopen(argv[argc - 1], "wb");
    if (out == nullptr)
        return 1;
    const std::string chunk(4096, 'x');
    for (;;) {
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        std::fflush(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
