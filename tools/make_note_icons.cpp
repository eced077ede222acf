// Writes the sprite sheet of chart images to the path given (data/note_icons.png by default).

#include "render/NoteIconSheet.h"

#include <QImageWriter>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data/note_icons.png");
    QImageWriter writer(path, "png");
    if (!writer.write(MakeNoteIconSheet())) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.toLocal8Bit().constData(),
                     writer.errorString().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
