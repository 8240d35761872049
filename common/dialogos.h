// Message boxes and file dialogs of the program, behind one seam so that tests can answer them.
// By default they are QMessageBox and QFileDialog; a test installs its own responders.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

#include <functional>

class QDialog;
class QObject;
class QWidget;

struct PeticionMensaje {
    QWidget* padre = nullptr;
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    QString titulo;
    QString texto;
    QMessageBox::StandardButtons botones = QMessageBox::Ok;
    // Texts of buttons that do not keep their standard text (Qt's own, in Spanish).
    QList<QPair<QMessageBox::StandardButton, QString>> textosBotones;
};

struct PeticionFichero {
    QWidget* padre = nullptr;
    bool guardar = false; // save dialog (true) or open dialog (false)
    QString titulo;
    QString carpetaInicial;
    QString nombreInicial;
    QString filtro; // in Qt's form, e.g. "Grabaciones (*.txt)"
};

// Centres a window on the screen it is on (the primary screen when it has none yet).
void subCentraEnPantalla(QWidget* ventana);

// Shows a message box and returns the button pressed.
QMessageBox::StandardButton fntMensaje(const PeticionMensaje& peticion);
// "Error" message box with the error icon and an OK button.
void subMensajeError(QWidget* padre, const QString& strTexto);
// The same message without waiting for it (raised from a serial or timer callback): the box opens
// and the caller goes on at once; it goes away when it is answered.
void subAvisoError(QWidget* padre, const QString& strTexto);

// What a modal dialog leaves behind: its result, and whether the window it was raised for (its
// owner; null for none) and the program are still there to act on it.
struct ResultadoModal {
    int codigo = 0;
    bool bVentanaSigue = false;
    bool bProgramaSigue = false;
    bool sigue() const { return bVentanaSigue && bProgramaSigue; }
};
// Runs a modal dialog. Everything the event loop does meanwhile may have happened: the caller acts
// on the result only when sigue(), and reads its own state again before it does.
ResultadoModal fntEjecutaModal(QDialog& dialogo, const QObject* ventana);

// Shows a file dialog; returns the chosen full path, or an empty text when it was cancelled.
QString fntDialogoFichero(const PeticionFichero& peticion);

// Test seams: while set, they answer instead of the real dialogs.
using RespuestaMensaje = std::function<QMessageBox::StandardButton(const PeticionMensaje&)>;
using RespuestaFichero = std::function<QString(const PeticionFichero&)>;
void subFijaRespuestaMensaje(RespuestaMensaje respuesta);
void subFijaRespuestaFichero(RespuestaFichero respuesta);
