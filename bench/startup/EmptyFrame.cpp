// The yardstick of the start-up benchmark: an empty Qt frame of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget frame;
  frame.setWindowTitle(QStringLiteral("Empty Frame 950x723"));
  frame.setFixedSize(950, 723);
  frame.show();
  return QApplication::exec();
}
