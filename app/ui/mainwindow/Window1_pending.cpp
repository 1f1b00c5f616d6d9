// Empty definitions of the main window's handlers and operations that later
// issues specify and define in their own folders (wizard/, labelsizes/,
// maintenance/, discovery/, the start-up of ui/mainwindow/...). The form binds
// them now so that every control is wired; each later issue removes its
// handlers from this file as it defines them. Nothing here is behaviour.
#include "Window1.h"

void Window1::InstallStatus(int) {}
void Window1::fillprintmenu(PopupMenu *) {}

void Window1::AddPrinterBackBtn_Action() { }
void Window1::AdvRect_Paint(QPainter *) { }
void Window1::ChoosePrinterRect_Paint(QPainter *) { }
void Window1::EditField5_TextChange() { }
void Window1::IPCheckTimer_Action() { }
void Window1::PushButton10_Action() { }
void Window1::addPrinterBtn_Action() { }
void Window1::advSettBtn_Action() { }
void Window1::amazNoBtn_Action() { }
void Window1::amazYesBtn_Action() { }
void Window1::authSh_Completed() { }
void Window1::authSh_DataAvailable() { }
void Window1::backBtn811_Action() { }
void Window1::backBtn81111_Action() { }
void Window1::backBtn8113_Action() { }
void Window1::backBtn81131_Action() { }
void Window1::backBtn8114_Action() { }
void Window1::backBtn82_Action() { }
void Window1::butMedType_Action() { }
void Window1::completeIcon_Paint(QPainter *) { }
void Window1::courierPop_Open() { }
void Window1::customExtracBtn_Action() { }
void Window1::delChunkSaveBtn_Action() { }
void Window1::didNotPrintBtn_Action() { }
void Window1::didPrintBtn_Action() { }
void Window1::extracPresetPop_Change() { }
void Window1::instAnotherBtn_Action() { }
void Window1::maintAdjDefBtn_Action() { }
void Window1::maintAdjExtracBtn_Action() { }
void Window1::maintAdjPageBtn_Action() { }
void Window1::maintExportBtn_Action() { }
void Window1::maintImportBtn_Action() { }
void Window1::maintNetBtn_Action() { }
void Window1::nextBtn10_Action() { }
void Window1::nextBtn11_Action() { }
void Window1::nextBtn821_Action() { }
void Window1::nextBtn822_Action() { }
void Window1::pauseSaveBtn_Action() { }
void Window1::port_Change() { }
void Window1::printFromUPSNoBtn_Action() { }
void Window1::printFromUPSYesBtn_Action() { }
void Window1::printerPop1_Change() { }
void Window1::refrBtn_Action() { }
void Window1::startNextBtn_Action() { }
void Window1::startNextBtn1_Action() { }
void Window1::testAppleBtn_Action() { }
void Window1::tmPoller_Action() { }
void Window1::whatAppBackBtn_Action() { }
void Window1::whatAppNextBtn_Action() { }
