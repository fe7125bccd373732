// ovik-gifdump FILE OUTDIR: a developer tool that plays a GIF once through the same
// reader and composition as the banner control and writes each composed picture as
// OUTDIR/frame-N.ppm (binary P6), N from 0. Exit 0 when done, 1 when the GIF does not
// load (nothing is written then), 2 on a wrong command line or a file that cannot be
// read or written.

#include "banners/gifanimation.h"
#include "core/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

QByteArray ppm(const GIFAnimation &animation)
{
    QByteArray out = "P6\n" + QByteArray::number(animation.width()) + ' ' +
                     QByteArray::number(animation.height()) + "\n255\n";
    const qsizetype count = qsizetype(animation.width()) * animation.height();
    const qsizetype header = out.size();
    out.resize(header + count * 3);
    char *rgb = out.data() + header;
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 pixel = animation.pixels()[i];
        *rgb++ = char(pixel >> 16);
        *rgb++ = char(pixel >> 8);
        *rgb++ = char(pixel);
    }
    return out;
}

void fail(const QString &text)
{
    std::fprintf(stderr, "ovik-gifdump: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: ovik-gifdump FILE OUTDIR\n");
        return 2;
    }
    const GIFLimits limits;
    QFile input(arguments.at(1));
    if (!input.open(QIODevice::ReadOnly)) {
        fail(input.fileName() + QStringLiteral(": ") + input.errorString());
        return 2;
    }
    // One byte beyond the limit is enough to know the file is too large.
    const QByteArray data = input.read(limits.maxFileBytes + 1);

    GIFAnimation animation;
    const GIFReader::Status status = animation.load(data, limits);
    if (status != GIFReader::Status::Ok) {
        fail(input.fileName() + QStringLiteral(": ") + GIFReader::statusText(status));
        return 1;
    }

    const QDir out(arguments.at(2));
    if (!QDir().mkpath(out.path())) {
        fail(out.path() + QStringLiteral(": cannot create the folder"));
        return 2;
    }
    for (int frame = 0; frame < animation.frameCount(); ++frame) {
        if (frame > 0)
            animation.advance();
        const QString path = out.filePath(QStringLiteral("frame-%1.ppm").arg(frame));
        const SafeFile::Result written =
            SafeFile::write(path, ppm(animation), SafeFile::Access::Usual);
        if (!written.ok()) {
            fail(path + QStringLiteral(": ") + written.error);
            return 2;
        }
    }
    return 0;
}
