// Empty definitions of the main window's handlers and operations that later
// issues specify and define in their own folders (wizard/, labelsizes/,
// maintenance/, discovery/, the start-up of ui/mainwindow/...). The form binds
// them now so that every control is wired; each later issue removes its
// handlers from this file as it defines them. Nothing here is behaviour.
#include "Window1.h"

void Window1::fillprintmenu(PopupMenu *) {}

void Window1::AdvRect_Paint(QPainter *) { }
void Window1::ChoosePrinterRect_Paint(QPainter *) { }
void Window1::butMedType_Action() { }
void Window1::debugChk_Action() { }
void Window1::delChunkSaveBtn_Action() { }
void Window1::maintAdjDefBtn_Action() { }
void Window1::maintAdjExtracBtn_Action() { }
void Window1::maintAdjPageBtn_Action() { }
void Window1::maintCalibrateBtn_Action() { }
void Window1::maintDelBtn_Action() { }
void Window1::maintExportBtn_Action() { }
void Window1::maintImportBtn_Action() { }
void Window1::maintIntNameBtn_Action() { }
void Window1::maintNetBtn_Action() { }
void Window1::maintQueueBtn_Action() { }
void Window1::maintResetPrinterBtn_Action() { }
void Window1::maintTestBtn_Action() { }
void Window1::pauseSaveBtn_Action() { }
void Window1::port_Change() { }
void Window1::refrBtn_Action() { }
void Window1::sendBtn_Action() { }
void Window1::sendBtn1_Action() { }
bool Window1::sendFile_MouseDown(int, int) { return false; }
void Window1::sendFile_MouseUp(int, int) { }
void Window1::unCompBtn_Action() { }
void Window1::uninstBtn_Action() { }
