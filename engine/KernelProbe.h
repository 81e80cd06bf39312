#pragma once

namespace quality
{
// The probe type argument of the kernel and the architectures. The product runs without a
// probe: this empty type adds no behaviour and no storage.
struct NoProbe
{
};
} // namespace quality
