#pragma once
// Lists the wire fields of a request or answer record in their order on the wire.
// The same list serves the writer (encoding) and the reader (decoding), on the
// library's side and on the drive's.
#define PVN_WIRE_FIELDS(...)                                     \
    template <class Visitor>                                    \
    void Fields(Visitor& visitor) { visitor(__VA_ARGS__); }     \
    template <class Visitor>                                    \
    void Fields(Visitor& visitor) const { visitor(__VA_ARGS__); }

#define PVN_WIRE_NO_FIELDS                    \
    template <class Visitor>                 \
    void Fields(Visitor&) {}                 \
    template <class Visitor>                 \
    void Fields(Visitor&) const {}

namespace pvn::wire {
// A request or answer without fields.
struct NoFields {
    PVN_WIRE_NO_FIELDS
};
} // namespace pvn::wire
