// The application an update replaces, as the update program sees it running:
//   caskel_fake_app <program folder> [refuse]
// "refuse" keeps its window open when asked to close.
#include "cAppPresence.h"
#include "modEnvironment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <cstdio>

namespace {
class Window : public QWidget
{
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (refuse) {
            e->ignore();
            return;
        }
        e->accept();
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); // as the program ends

    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    modEnvironment::SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    Window w;
    w.refuse = argc > 2 && QByteArray(argv[2]) == "refuse";
    w.setWindowTitle(QStringLiteral("Torvik"));
    w.show();
    cAppPresence presence;
    std::printf("READY\n");
    std::fflush(stdout);
    return QApplication::exec();
}
