// The transcript store alone: what it holds in memory per byte of output for server logs and for
// incompressible bytes, what compressing costs, how fast it takes a flood, and how long reading
// the first page takes after 1 GB (the store's part of a scroll to the top: its first block is
// decompressed then). Prints name=value lines.
#include "BenchSupport.h"
#include "ProcessMemory.h"
#include "ServerLogText.h"

#include "console/BlockCompression.h"
#include "console/TranscriptStore.h"

#include <cstdio>
#include <exception>
#include <random>
#include <string>

namespace {

using namespace bench;
using console::TranscriptStore;

constexpr std::size_t Gigabyte = 1000 * 1000 * 1000;
// The pump hands output over in chunks of this size.
constexpr std::size_t ChunkBytes = 8192;

void appendInChunks(TranscriptStore& store, std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); at += ChunkBytes)
        store.append(text.substr(at, ChunkBytes));
}

struct LogFlood {
    double bytesPerByte = 0;
    double residentPerByte = 0;
    double peakPerByte = 0;
    double firstPageMs = 0;
};

// 1 GB of server logs, appended as the pump hands them over.
LogFlood floodWithLogs()
{
    const long idleKiB = statusKiB("VmRSS:");
    resetPeakResidentSize();
    TranscriptStore store;
    TServerLogText log(20261217);
    std::string chunk;
    while (store.size() < Gigabyte) {
        chunk.clear();
        log.appendAtLeast(chunk, 1 << 20);
        appendInChunks(store, chunk);
    }
    const long peakKiB = statusKiB("VmHWM:");
    store.finishCompression();
    LogFlood flood;
    const double held = static_cast<double>(store.size());
    flood.bytesPerByte = static_cast<double>(store.memoryBytes()) / held;
    flood.residentPerByte = (statusKiB("VmRSS:") - idleKiB) * 1024.0 / held;
    flood.peakPerByte = (peakKiB - idleKiB) * 1024.0 / held;

    // The first page: its first 100 lines found and read.
    const auto start = Clock::now();
    std::size_t end = 0;
    for (int line = 0; line < 100; ++line)
        end = store.firstBreakIn(end, store.size()) + 1;
    const std::string page = store.bytes(0, end);
    flood.firstPageMs = seconds(Clock::now() - start) * 1000;
    if (page.empty() || page[0] != '[')
        throw std::runtime_error("the first page is not the log's");
    return flood;
}

double randomBytesPerByte()
{
    constexpr std::size_t Bytes = 256 * 1000 * 1000;
    std::mt19937 random(5);
    std::string chunk(1 << 20, '\0');
    TranscriptStore store;
    while (store.size() < Bytes) {
        for (char& byte : chunk)
            byte = static_cast<char>(random());
        appendInChunks(store, chunk);
    }
    store.finishCompression();
    return static_cast<double>(store.memoryBytes()) / static_cast<double>(store.size());
}

// One thread's CPU time to compress 100 MB of server logs, block by block.
double compressCpuSecondsPer100Mb()
{
    TServerLogText log(7);
    std::string text;
    log.appendAtLeast(text, 100 * 1000 * 1000);
    const std::size_t blocks = text.size() / TranscriptStore::BlockSize;
    const double start = processCpuSeconds();
    std::size_t compressed = 0;
    for (std::size_t i = 0; i < blocks; ++i)
        compressed += console::transcript::compressBlock(
            std::string_view(text).substr(i * TranscriptStore::BlockSize, TranscriptStore::BlockSize))
                          .size();
    if (compressed == 0)
        throw std::runtime_error("nothing was compressed");
    return (processCpuSeconds() - start) * 100 * MB / static_cast<double>(blocks * TranscriptStore::BlockSize);
}

} // namespace

int main()
{
    try {
        const LogFlood flood = floodWithLogs();
        const double random = randomBytesPerByte();
        const double cpu = compressCpuSecondsPer100Mb();
        std::printf("# store: the transcript store alone, output appended in %zu-byte chunks\n"
                    "# store_bytes_per_byte_logs: memory it holds (blocks, cache, table) per byte, 1 GB of "
                    "synthetic server logs, after compression\n"
                    "# store_resident_bytes_per_byte_logs: the process's resident growth per byte for the same\n"
                    "# store_bytes_per_byte_random: memory per byte for 256 MB of incompressible bytes\n"
                    "# store_compress_cpu_s_per_100mb: one thread's CPU time to compress 100 MB of the logs\n"
                    "# store_peak_resident_bytes_per_byte_logs: the peak resident growth during the flood, "
                    "blocks awaiting compression included\n"
                    "# scroll_to_top_ms_1g: after the flood, reading the first 100 lines (the store's part "
                    "only: no view scrolls back yet)\n",
            ChunkBytes);
        std::printf("store_bytes_per_byte_logs=%.3f\nstore_resident_bytes_per_byte_logs=%.3f\n"
                    "store_bytes_per_byte_random=%.3f\nstore_compress_cpu_s_per_100mb=%.3f\n"
                    "store_peak_resident_bytes_per_byte_logs=%.3f\nscroll_to_top_ms_1g=%.2f\n",
            flood.bytesPerByte, flood.residentPerByte, random, cpu, flood.peakPerByte, flood.firstPageMs);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "store_bench: %s\n", error.what());
        return 1;
    }
}
