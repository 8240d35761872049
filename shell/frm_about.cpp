/*
 * Builds the modal about box: the icon and two portraits are drawn in code, laid out above a
 * footer of description, version and two buttons. The version text comes from the ORVANTO_VERSION
 * macros, which fall back to 0.0.0 when the build sets none. The system information button tries
 * the names from fntProgramasInformacion in order and shows a message only when none could be
 * started.
 */
#include "shell/frm_about.h"

#include "common/dialogos.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#ifndef ORVANTO_VERSION_MAJOR
// Only the major macro is tested, so a build that defines it must also define the minor and patch
// macros, because these fallbacks are skipped then.
#define ORVANTO_VERSION_MAJOR 0
#define ORVANTO_VERSION_MINOR 0
#define ORVANTO_VERSION_PATCH 0
#endif

namespace {

const QString kTituloAplicacion = QStringLiteral("Orvanto");

// The program's icon: a force trace on a dark screen.
QPixmap fntIcono() {
    // The transparent fill keeps the corners outside the rounded screen showing whatever is behind
    // the label.
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    g.setBrush(QColor(0x10, 0x24, 0x40));
    // The half-pixel origin puts the 1-pixel antialiased pen on whole pixels, giving a crisp
    // border.
    g.drawRoundedRect(QRectF(1.5, 3.5, 29, 25), 3, 3);
    // Baseline at y 22, then two twitches whose control points rise to y 6 and then y 8, so the
    // second is lower, ending back on the baseline at x 28.
    QPainterPath traza(QPointF(4, 22));
    traza.lineTo(9, 22);
    traza.cubicTo(QPointF(11, 6), QPointF(13, 6), QPointF(15, 18));
    traza.cubicTo(QPointF(17, 8), QPointF(19, 8), QPointF(21, 18));
    traza.lineTo(28, 22);
    g.setPen(QPen(QColor(0x40, 0xe0, 0x60), 2));
    g.setBrush(Qt::NoBrush);
    g.drawPath(traza);
    return p;
}

// A simple head-and-shoulders portrait.
QPixmap fntRetrato(const QColor& fondo) {
    QPixmap p(48, 56);
    p.fill(fondo);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x50, 0x50, 0x60));
    g.drawEllipse(QPointF(24, 22), 10, 12);
    // The body ellipse runs from y 38 to 72, past the 56-pixel bottom, so it is clipped into
    // shoulders.
    g.drawEllipse(QRectF(6, 38, 36, 34));
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(0.5, 0.5, 47, 55));
    return p;
}

} // namespace

// CustomizeWindowHint clears the default title-bar buttons, and the title and close hints add back
// only those two.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(fntIcono());

    lblTitle = new QLabel(kTituloAplicacion, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont grande = lblTitle->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    lblTitle->setFont(grande);

    auto* retrato1 = new QLabel(this);
    retrato1->setPixmap(fntRetrato(QColor(0xe8, 0xe0, 0xd0)));
    auto* retrato2 = new QLabel(this);
    retrato2->setPixmap(fntRetrato(QColor(0xd0, 0xdc, 0xe8)));
    auto* creditos =
        new QLabel(QStringLiteral("Prácticas de Fisiología\nRegistro de la fuerza de contracción\n"
                                  "y control del estimulador"),
                   this);
    creditos->setObjectName(QStringLiteral("lblCreditos"));
    creditos->setAlignment(Qt::AlignCenter);

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);

    lblDescription = new QLabel(QStringLiteral("Versión para Win95/98/NT/XP 2008"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // With cmdSysInfo not auto-default, focusing it does not move the Enter key away from Aceptar.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&Info. del sistema..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAutoDefault(false);

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(picIcon);
    cabecera->addWidget(lblTitle, 1);
    auto* centro = new QHBoxLayout;
    centro->addWidget(retrato1);
    centro->addWidget(creditos, 1);
    centro->addWidget(retrato2);
    auto* pie = new QGridLayout;
    pie->addWidget(lblDescription, 0, 0);
    pie->addWidget(cmdOK, 0, 1);
    pie->addWidget(lblVersion, 1, 0);
    pie->addWidget(cmdSysInfo, 1, 1);
    // Only the text column stretches, so both buttons keep their width at the right edge.
    pie->setColumnStretch(0, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addLayout(centro);
    todo->addWidget(linea);
    todo->addLayout(pie);
    // The fixed size constraint pins the dialog to its layout's size hint, so it cannot be
    // resized.
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // Load.
    setWindowTitle(QStringLiteral("Acerca de ") + kTituloAplicacion);
    // With the fallback macros this reads "Versión 0.0.0".
    lblVersion->setText(QStringLiteral("Versión %1.%2.%3")
                            .arg(ORVANTO_VERSION_MAJOR)
                            .arg(ORVANTO_VERSION_MINOR)
                            .arg(ORVANTO_VERSION_PATCH));

    // Enter presses the default button; Esc rejects the dialog, which closes it the same way.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // The click ignores the returned flag; the failure message has already been shown inside
    // StartSysInfo.
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
}

QStringList frmAbout::fntProgramasInformacion() {
    return {QStringLiteral("hardinfo"), QStringLiteral("hardinfo2"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor")};
}

bool frmAbout::StartSysInfo() {
    for (const QString& nombre : fntProgramasInformacion()) {
        const QString ruta = QStandardPaths::findExecutable(nombre);
        // An empty path means the name is not on the PATH. A found program that fails to start
        // also falls through to the next name.
        if (!ruta.isEmpty() && QProcess::startDetached(ruta, {})) {
            return true;
        }
    }
    // This is reached only after every listed name was missing or failed to start.
    PeticionMensaje aviso;
    aviso.padre = this;
    aviso.icono = QMessageBox::NoIcon;
    aviso.titulo = kTituloAplicacion;
    aviso.texto = QStringLiteral("La información del sistema no está disponible en este momento");
    aviso.botones = QMessageBox::Ok;
    fntMensaje(aviso);
    return false;
}
