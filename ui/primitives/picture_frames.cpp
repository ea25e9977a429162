// The frames of an animated picture (GIF) on the GDI+ flat API: how many, which one is shown,
// and how long each stays.
#include "ui/primitives/drawing.h"

namespace xh {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

int frameCount(GpImage* image) {
  if (!image) return 1;
  UINT count = 0;
  GUID time = FrameDimensionTime;
  if (GdipImageGetFrameCount(image, &time, &count) != Ok || count == 0) return 1;
  return static_cast<int>(count);
}

bool selectFrame(GpImage* image, int index) {
  if (!image) return false;
  GUID time = FrameDimensionTime;
  return GdipImageSelectActiveFrame(image, &time, static_cast<UINT>(index)) == Ok;
}

std::vector<int> frameDelays(GpImage* image) {
  std::vector<int> delays;
  if (!image) return delays;
  UINT size = 0;
  if (GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size) != Ok || size < sizeof(PropertyItem))
    return delays;
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
  if (GdipGetPropertyItem(image, PropertyTagFrameDelay, size, item) != Ok || !item->value) return delays;
  const size_t n = item->length / sizeof(LONG);
  const auto* values = static_cast<const LONG*>(item->value);
  delays.assign(values, values + n);
  return delays;
}

}  // namespace xh
