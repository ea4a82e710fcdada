#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace servertest {

// An endless stream of 16-byte records, each the record's number in 15 hexadecimal digits and
// LF: any byte lost, doubled or moved shows as a wrong byte. The test server writes it and the
// benchmark checks it.
class CountingRecords {
public:
    CountingRecords() { record_.fill('0'); record_[15] = '\n'; }

    // The next `size` bytes of the stream.
    void fill(char* out, std::size_t size)
    {
        while (size > 0) {
            const std::size_t now = std::min(size, record_.size() - offset_);
            std::memcpy(out, record_.data() + offset_, now);
            out += now;
            size -= now;
            offset_ += now;
            if (offset_ == record_.size()) {
                offset_ = 0;
                next();
            }
        }
    }

private:
    void next()
    {
        for (int digit = 14; digit >= 0; --digit) {
            char& c = record_[static_cast<std::size_t>(digit)];
            c = c == '9' ? 'a' : c == 'f' ? '0' : static_cast<char>(c + 1);
            if (c != '0')
                return;
        }
    }

    std::array<char, 16> record_;
    std::size_t offset_ = 0;
};

} // namespace servertest
