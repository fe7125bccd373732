// Any bytes through the GIF reader, the LZW decoder and the composition of every frame,
// played round twice so that every disposal and the return to frame 0 run. The limits
// are smaller than the program's so each input stays quick; the code is the same.

#include "banners/gifanimation.h"

#include <QByteArrayView>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GIFLimits limits;
    limits.maxDimension = 1024;
    limits.maxTotalPixels = qint64{4} * 1024 * 1024;
    GIFAnimation animation;
    if (animation.load(QByteArrayView(data, qsizetype(size)), limits) != GIFReader::Status::Ok)
        return 0;
    for (int i = 0; i < 2 * animation.frameCount(); ++i)
        animation.advance();
    volatile quint32 sink = animation.width() && animation.height() ? animation.pixels()[0] : 0;
    (void)sink;
    return 0;
}
