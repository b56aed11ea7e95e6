#pragma once
// The baseline of the file-loading benchmarks: a file read whole with plain read(), its buffer
// sized from the descriptor.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>

inline void ReadWholeFile(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    ::fstat(fd, &st);
    std::unique_ptr<char[]> buffer(new char[std::size_t(st.st_size)]);
    benchmark::DoNotOptimize(::read(fd, buffer.get(), std::size_t(st.st_size)));
    ::close(fd);
    benchmark::DoNotOptimize(buffer.get());
}
