#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream(stderr) << "Cardovel: this build holds the support layer only; "
                           "the main window is not part of it yet, so there is nothing to show.\n";
    return 0;
}
