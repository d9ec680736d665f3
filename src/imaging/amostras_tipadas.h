#pragma once
// Calls a function with the stored samples seen through their real type, so
// hot loops avoid a type switch per sample.

#include "exame.h"

#include <cstring>

namespace mirevo {

// One sample of type T at `indice` from raw bytes in machine order.
template <typename T>
inline T ler_amostra(const std::byte* base, std::size_t indice)
{
    T v;
    std::memcpy(&v, base + indice * sizeof(T), sizeof(T));
    return v;
}

// f(T{}) is called with a value of the stored sample type, for dispatch only.
template <typename F>
decltype(auto) com_tipo_amostra(tipo_amostra tipo, F&& f)
{
    switch (tipo) {
    case tipo_amostra::u8: return f(std::uint8_t{});
    case tipo_amostra::i8: return f(std::int8_t{});
    case tipo_amostra::u16: return f(std::uint16_t{});
    case tipo_amostra::i16: return f(std::int16_t{});
    case tipo_amostra::u32: return f(std::uint32_t{});
    case tipo_amostra::i32: return f(std::int32_t{});
    case tipo_amostra::f32: return f(float{});
    case tipo_amostra::f64: break;
    }
    return f(double{});
}

} // namespace mirevo
