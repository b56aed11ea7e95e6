#pragma once
// A stream buffer reading bytes that lie in memory, where they are: the whole of them is its get
// area, and it seeks within them. Readers that know it may look at the bytes ahead and skip what
// they have taken themselves.

#include <cstddef>
#include <ios>
#include <streambuf>
#include <string_view>

namespace poly {

class MemoryInputBuffer : public std::streambuf {
public:
    MemoryInputBuffer(const char* data, std::size_t size) {
        char* begin = const_cast<char*>(data);  // never written: no put area, no put-back of other bytes
        setg(begin, begin, begin + size);
    }

    // The bytes from the read position to the end.
    std::string_view Ahead() const { return std::string_view(gptr(), static_cast<std::size_t>(egptr() - gptr())); }
    // Moves the read position `count` bytes on; at most Ahead().size().
    void Skip(std::size_t count) { setg(eback(), gptr() + count, egptr()); }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override {
        const off_type base = from == std::ios_base::beg ? 0
                              : from == std::ios_base::cur ? gptr() - eback()
                                                           : egptr() - eback();
        return Seek(base + offset, which);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return Seek(off_type(position), which);
    }
    int_type pbackfail(int_type) override { return traits_type::eof(); }

private:
    pos_type Seek(off_type position, std::ios_base::openmode which) {
        if ((which & std::ios_base::in) == 0 || position < 0 || position > egptr() - eback()) {
            return pos_type(off_type(-1));
        }
        setg(eback(), eback() + position, egptr());
        return pos_type(position);
    }
};

}  // namespace poly
