// The reference of the program's first paint: a bare Qt window of the same size, ended after its first
// frame is drawn (by startup_bench, which times it).
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare Qt window"));
    window.resize(1100, 800);
    window.show();
    return application.exec();
}
