// Message boxes and file dialogs of the program, behind one seam so that tests can answer them.
// By default they are QMessageBox and QFileDialog; a test installs its own responders.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

#include <functional>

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
// Shows a file dialog; returns the chosen full path, or an empty text when it was cancelled.
QString fntDialogoFichero(const PeticionFichero& peticion);

// Test seams: while set, they answer instead of the real dialogs.
using RespuestaMensaje = std::function<QMessageBox::StandardButton(const PeticionMensaje&)>;
using RespuestaFichero = std::function<QString(const PeticionFichero&)>;
void subFijaRespuestaMensaje(RespuestaMensaje respuesta);
void subFijaRespuestaFichero(RespuestaFichero respuesta);
