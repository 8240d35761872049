/*
 * Builds the three readout frames, keeps their value labels and refreshes them when a point's
 * sample changes. subMuestra writes only that point's own column. It then recomputes every
 * difference from the texts the two point columns now show, so the differences match the rounded
 * figures on screen, not the raw samples.
 */
#include "history/panel_lecturas.h"

#include "history/lecturas.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <utility>

namespace {

// The label paints its own background (setAutoFillBackground) in the palette's ButtonText colour
// and draws its text in the given colour.
QLabel* fntEtiqueta(const QString& texto, const QColor& color, bool negrita, QWidget* padre) {
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setAlignment(Qt::AlignCenter);
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSizeF(9);
    fuente.setBold(negrita);
    etiqueta->setFont(fuente);
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, paleta.color(QPalette::ButtonText));
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    return etiqueta;
}

} // namespace

// Each of the three frames stacks a caption over a value label for time, force, amplitude and
// frequency. The values start as "0", which reads back as 0 when a difference is computed before
// both points are set.
PanelLecturas::PanelLecturas(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("frmMarco"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(1, 1, 1, 1);
    columna->setSpacing(2);

    const std::array<QString, 3> titulos = {QStringLiteral("Punto 1"), QStringLiteral("Punto 2"),
                                            QStringLiteral("Diferencia")};
    const std::array<QColor, 3> coloresTitulo = {QColor(Qt::blue), QColor(Qt::red),
                                                 QColor(Qt::black)};
    const std::array<QString, 4> rotulos = {QStringLiteral("Tiempo"), QStringLiteral("Fuerza"),
                                            QStringLiteral("Amplitud"),
                                            QStringLiteral("Frecuencia")};
    const std::array<QColor, 4> colores = {QColor(Qt::white), QColor(Qt::red), QColor(Qt::yellow),
                                           QColor(Qt::green)};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* marco = new QGroupBox(titulos[i], this);
        marco->setObjectName(QStringLiteral("fraMarco%1").arg(i));
        QFont fuenteTitulo(QStringLiteral("Arial"));
        fuenteTitulo.setPointSizeF(9);
        fuenteTitulo.setBold(true);
        marco->setFont(fuenteTitulo);
        QPalette paleta = marco->palette();
        paleta.setColor(QPalette::WindowText, coloresTitulo[i]);
        marco->setPalette(paleta);
        fraMarco[i] = marco;

        auto* filas = new QVBoxLayout(marco);
        filas->setContentsMargins(2, 2, 2, 2);
        filas->setSpacing(0);
        std::array<QLabel*, 4> valores{};
        for (std::size_t k = 0; k < 4; ++k) {
            auto* rotulo = fntEtiqueta(rotulos[k], colores[k], false, marco);
            // Every caption shares the object name lblEtiqueta; only the value labels get
            // per-frame names.
            rotulo->setObjectName(QStringLiteral("lblEtiqueta"));
            valores[k] = fntEtiqueta(QStringLiteral("0"), colores[k], true, marco);
            filas->addWidget(rotulo);
            filas->addWidget(valores[k]);
        }
        lblTiempo[i] = valores[0];
        lblFuerza[i] = valores[1];
        lblAmplitud[i] = valores[2];
        lblFrecuencia[i] = valores[3];
        lblTiempo[i]->setObjectName(QStringLiteral("lblTiempo%1").arg(i));
        lblFuerza[i]->setObjectName(QStringLiteral("lblFuerza%1").arg(i));
        lblAmplitud[i]->setObjectName(QStringLiteral("lblAmplitud%1").arg(i));
        lblFrecuencia[i]->setObjectName(QStringLiteral("lblFrecuencia%1").arg(i));
        // Each frame gets stretch 1, so the three share the panel's height evenly.
        columna->addWidget(marco, 1);
    }
}

void PanelLecturas::subMuestra(int i, const MuestraBuffer& muestra,
                               const std::optional<Calibracion>& calibracion) {
    // Column 2 holds the differences and is only computed, never given a sample; any other index
    // does nothing.
    if (i != 0 && i != 1) {
        return;
    }
    const auto k = static_cast<std::size_t>(i);
    const QLocale locale;
    lblTiempo[k]->setText(fntTextoLectura(Magnitud::Tiempo, muestra.dblTiempo, locale));
    // Only force is converted. The same calibration goes to the formatter, so the decimals and
    // unit match the converted value; the other quantities keep their fixed patterns.
    const double fuerza =
        calibracion ? calibracion->fntAUnidad(muestra.dblFuerza) : muestra.dblFuerza;
    lblFuerza[k]->setText(fntTextoLectura(Magnitud::Fuerza, fuerza, locale, calibracion));
    lblAmplitud[k]->setText(fntTextoLectura(Magnitud::Amplitud, muestra.dblAmplitud, locale));
    lblFrecuencia[k]->setText(fntTextoLectura(Magnitud::Frecuencia, muestra.dblFrecuencia, locale));

    const std::array<std::pair<Magnitud, const std::array<QLabel*, 3>*>, 4> filas = {{
        {Magnitud::Tiempo, &lblTiempo},
        {Magnitud::Fuerza, &lblFuerza},
        {Magnitud::Amplitud, &lblAmplitud},
        {Magnitud::Frecuencia, &lblFrecuencia},
    }};
    // The differences work from the label texts. In a locale with a decimal comma, times shown as
    // 1,25sg and 2,40sg parse as 1.25 and 2.40, and the difference is written as 1,15sg.
    for (const auto& [magnitud, etiquetas] : filas) {
        (*etiquetas)[2]->setText(fntTextoDiferencia(magnitud, (*etiquetas)[1]->text(),
                                                    (*etiquetas)[0]->text(), locale, calibracion));
    }
}

