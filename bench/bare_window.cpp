// The floor of the start-up benchmark: a Qt Widgets program that shows one empty window of the main
// window's size and runs until killed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("main"));
    window.resize(641, 500);
    window.show();
    return QApplication::exec();
}
