#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 as gzip, zip and RAR use it (polynomial 0xEDB88320, reflected, inverted at both
// ends). The checksum of an archive's data must keep pace with the disk: ISA-L's carry-less
// multiply version does where the build found it; zlib's table version is the fallback.
class Crc32 {
public:
    enum class Engine { Fastest, Zlib };

    // The running checksum of everything passed to update() so far.
    void update(const void* data, std::size_t size) { value_ = extend(value_, data, size); }
    std::uint32_t value() const { return value_; }

    // `crc` is the checksum of what came before (0 for nothing); chaining gives the
    // checksum of the whole run of bytes.
    static std::uint32_t extend(std::uint32_t crc, const void* data, std::size_t size,
                                Engine engine = Engine::Fastest);
    static std::uint32_t of(const void* data, std::size_t size) { return extend(0, data, size); }

    // True when Engine::Fastest is ISA-L's rather than zlib's.
    static bool accelerated();

private:
    std::uint32_t value_ = 0;
};
