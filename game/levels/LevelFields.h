// The 58 level fields of an owner (NumroLevel, NumroLife, A_1 ... H_7) as pointers in key order, so
// that one reader serves the play controller and the editor alike. Owners keep the fields private and
// befriend LevelFieldAccess:  friend struct game::levels::LevelFieldAccess;
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace game::levels {

struct LevelFieldAccess {
    // A plain int32_t field, or a run-time wrapper (engine::Fresh<int32_t>) that exposes Value().
    template <class Field> static int32_t* Address(Field& field) {
        if constexpr (std::is_same_v<Field, int32_t>) {
            return &field;
        } else {
            return &field.Value();
        }
    }

    template <class Owner> static std::array<int32_t*, 58> Pointers(Owner& o) {
        // One row of the board per two lines.
        // clang-format off
        return {
            Address(o.NumroLevel), Address(o.NumroLife),
            Address(o.A_1), Address(o.B_1), Address(o.C_1), Address(o.D_1),
            Address(o.E_1), Address(o.F_1), Address(o.G_1), Address(o.H_1),
            Address(o.A_2), Address(o.B_2), Address(o.C_2), Address(o.D_2),
            Address(o.E_2), Address(o.F_2), Address(o.G_2), Address(o.H_2),
            Address(o.A_3), Address(o.B_3), Address(o.C_3), Address(o.D_3),
            Address(o.E_3), Address(o.F_3), Address(o.G_3), Address(o.H_3),
            Address(o.A_4), Address(o.B_4), Address(o.C_4), Address(o.D_4),
            Address(o.E_4), Address(o.F_4), Address(o.G_4), Address(o.H_4),
            Address(o.A_5), Address(o.B_5), Address(o.C_5), Address(o.D_5),
            Address(o.E_5), Address(o.F_5), Address(o.G_5), Address(o.H_5),
            Address(o.A_6), Address(o.B_6), Address(o.C_6), Address(o.D_6),
            Address(o.E_6), Address(o.F_6), Address(o.G_6), Address(o.H_6),
            Address(o.A_7), Address(o.B_7), Address(o.C_7), Address(o.D_7),
            Address(o.E_7), Address(o.F_7), Address(o.G_7), Address(o.H_7),
        };
        // clang-format on
    }
};

template <class Owner> std::array<int32_t*, 58> LevelFieldPointers(Owner& o) {
    return LevelFieldAccess::Pointers(o);
}

// The 56 cell codes of an owner, in cell index order (index 0 holds A_1).
template <class Owner> std::array<int32_t, 56> LevelCells(Owner& o) {
    const std::array<int32_t*, 58> fields = LevelFieldAccess::Pointers(o);
    std::array<int32_t, 56> cells{};
    for (size_t n = 0; n < cells.size(); ++n)
        cells[n] = *fields[n + 2];
    return cells;
}

} // namespace game::levels
