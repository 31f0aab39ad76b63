#pragma once

#include <cstddef>

namespace sarvik2 {

// The bytes of decoded pictures one load may still make: a PNG's rows and composited picture, a
// cursor frame's picture. A picture loaded alone has a budget of its own; an image list shares one
// among all its pictures, so that a small stream cannot unpack into gigabytes.
class DecodeBudget {
public:
    // Far above what a report's pictures take (the button bar's five 48 x 48 pictures take 80 KB,
    // a 2000 x 2000 photograph 28 MB).
    static constexpr std::size_t kPerLoad = std::size_t(64) << 20;

    explicit DecodeBudget(std::size_t bytes = kPerLoad) : m_left(bytes) {}

    // Takes the bytes when they are left; otherwise takes nothing, and the load is over budget.
    bool take(std::size_t bytes)
    {
        if (bytes > m_left) {
            m_exceeded = true;
            return false;
        }
        m_left -= bytes;
        return true;
    }
    // A picture whose size alone shows it would not fit: the load is over budget.
    void refuse() { m_exceeded = true; }
    std::size_t left() const { return m_left; }
    bool exceeded() const { return m_exceeded; }

private:
    std::size_t m_left;
    bool m_exceeded = false;
};

} // namespace sarvik2
