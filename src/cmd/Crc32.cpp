#include "cmd/Crc32.h"

#include <zlib.h>

#ifdef TARVEX_HAVE_ISAL
#include <isa-l/crc.h>
#endif

namespace {

std::uint32_t zlibExtend(std::uint32_t crc, const void* data, std::size_t size) {
    return std::uint32_t(crc32_z(crc, static_cast<const Bytef*>(data), size));
}

} // namespace

std::uint32_t Crc32::extend(std::uint32_t crc, const void* data, std::size_t size, Engine engine) {
#ifdef TARVEX_HAVE_ISAL
    // Same seed and result convention as zlib's crc32: both invert on entry and on exit.
    if (engine == Engine::Fastest)
        return crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), size);
#else
    (void)engine;
#endif
    return zlibExtend(crc, data, size);
}

bool Crc32::accelerated() {
#ifdef TARVEX_HAVE_ISAL
    return true;
#else
    return false;
#endif
}
