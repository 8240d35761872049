/*
 * Routes the program's message boxes and file dialogs through two optional responders: when one is
 * set, each request goes to it and no widget is shown; otherwise a QMessageBox or QFileDialog is
 * built from the request. fntMensaje and subMensajeError wait for an answer through
 * fntEjecutaModal, while subAvisoError opens its box and returns at once. After the nested event
 * loop, fntEjecutaModal reports whether the owner object and the program are still there.
 */
#include "common/dialogos.h"

#include "common/ventana_principal.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// Both stay empty until a test installs a responder; installing an empty function again brings
// back the real dialogs.
RespuestaMensaje g_respuestaMensaje;
RespuestaFichero g_respuestaFichero;
} // namespace

void subCentraEnPantalla(QWidget* ventana) {
    // A window not yet on any screen falls back to the primary one; with no screen at all the
    // window is not moved.
    const QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    if (pantalla == nullptr) {
        return;
    }
    QRect marco = ventana->frameGeometry();
    // moveCenter keeps the frame's size, so the whole frame, borders included, is centred on the
    // part of the screen not taken by taskbars or docks.
    marco.moveCenter(pantalla->availableGeometry().center());
    ventana->move(marco.topLeft());
}

QMessageBox::StandardButton fntMensaje(const PeticionMensaje& peticion) {
    if (g_respuestaMensaje) {
        return g_respuestaMensaje(peticion);
    }
    QMessageBox caja(peticion.icono, peticion.titulo, peticion.texto, peticion.botones,
                     peticion.padre);
    for (const auto& [boton, texto] : peticion.textosBotones) {
        // button() gives null for a standard button the box does not show, so a text given for a
        // button missing from botones is skipped.
        if (QAbstractButton* b = caja.button(boton)) {
            b->setText(texto);
        }
    }
    // With no owner passed, bVentanaSigue is always true here; exec of a QMessageBox returns the
    // pressed StandardButton, hence the cast.
    return static_cast<QMessageBox::StandardButton>(fntEjecutaModal(caja, nullptr).codigo);
}

namespace {
PeticionMensaje fntPeticionError(QWidget* padre, const QString& strTexto) {
    PeticionMensaje peticion;
    peticion.padre = padre;
    peticion.icono = QMessageBox::Critical;
    peticion.titulo = QStringLiteral("Error");
    peticion.texto = strTexto;
    peticion.botones = QMessageBox::Ok;
    return peticion;
}
} // namespace

void subMensajeError(QWidget* padre, const QString& strTexto) {
    fntMensaje(fntPeticionError(padre, strTexto));
}

void subAvisoError(QWidget* padre, const QString& strTexto) {
    const PeticionMensaje peticion = fntPeticionError(padre, strTexto);
    // The responder is called in place of the box, and its answer is dropped, since the box only
    // offers OK.
    if (g_respuestaMensaje) {
        g_respuestaMensaje(peticion);
        return;
    }
    auto* caja = new QMessageBox(peticion.icono, peticion.titulo, peticion.texto, peticion.botones,
                                 peticion.padre);
    // The box lives on the heap so it outlives this call; the attribute deletes it once closed,
    // and open() shows it without blocking.
    caja->setAttribute(Qt::WA_DeleteOnClose);
    caja->open();
}

ResultadoModal fntEjecutaModal(QDialog& dialogo, const QObject* ventana) {
    // Taken before exec: a QPointer turns null if the object is destroyed during the nested event
    // loop, which is how bVentanaSigue learns it.
    const QPointer<const QObject> guarda = ventana;
    ResultadoModal resultado;
    resultado.codigo = dialogo.exec();
    resultado.bVentanaSigue = ventana == nullptr || !guarda.isNull();
    const IVentanaPrincipal* principal = fntVentanaPrincipal();
    // With no main window registered, the program is taken as still going on.
    resultado.bProgramaSigue = principal == nullptr || !principal->fntTerminando();
    return resultado;
}

QString fntDialogoFichero(const PeticionFichero& peticion) {
    if (g_respuestaFichero) {
        return g_respuestaFichero(peticion);
    }
    QString inicial = peticion.carpetaInicial;
    if (!peticion.nombreInicial.isEmpty()) {
        // The start path is folder/name; with no name the dialog opens on the folder alone.
        inicial += QStringLiteral("/") + peticion.nombreInicial;
    }
    if (peticion.guardar) {
        return QFileDialog::getSaveFileName(peticion.padre, peticion.titulo, inicial,
                                            peticion.filtro);
    }
    return QFileDialog::getOpenFileName(peticion.padre, peticion.titulo, inicial, peticion.filtro);
}

void subFijaRespuestaMensaje(RespuestaMensaje respuesta) { g_respuestaMensaje = std::move(respuesta); }

void subFijaRespuestaFichero(RespuestaFichero respuesta) { g_respuestaFichero = std::move(respuesta); }
