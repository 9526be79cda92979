// A process that ends as the program does after a quit whose close deadline is spent: one write asked for
// of an idle writer, the writer ended, the application object destroyed, then the wait for what the writer
// left. Exit code 0 when the file holds the write; 2 when the wait gave up; 3 when the file is wrong.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <memory>

#include "platform/FileWriter.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 64;
    const QString path = QString::fromLocal8Bit(argv[1]);
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    auto writer = std::make_unique<FileWriter>();
    writer->setCloseDeadline(QDeadlineTimer(0));
    writer->write(path, {QByteArray("written")});
    writer.reset();
    app.reset();
    if (!FileWriter::finishLeftWrites(QDeadlineTimer(20000)))
        return 2;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == "written" ? 0 : 3;
}
