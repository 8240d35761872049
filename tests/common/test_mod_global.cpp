/*
 * Checks the common module's helpers: the divisor table, both computed and copied into the global
 * intTablaDivisores; subEspera, which keeps the Qt event loop running while it waits; the
 * millisecond clock; environment-variable reading with its length limit; and the data folder built
 * from a desktop path. The wait tests need a running QApplication, because they post queued calls
 * and timers to qApp.
 */
#include "common/mod_global.h"
#include "support/ordenes_placa.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(TablaDivisores, EqualsTheBoardsDivisorList) {
    const std::array<int16_t, kNumeroDivisores> esperada = {
        0,  977, 488, 326, 244, 195, 163, 140, 122, 109, 98, 89, 81, 75, 70, 65, 61, 57, 54, 51,
        49, 47,  44,  42,  41,  39,  38,  36,  35,  34,  33, 32, 31, 30, 29, 28, 27, 26, 25, 24,
        23, 22,  21,  20,  19,  18,  17,  16,  15,  14,  13, 12, 11, 10, 9,  8,  7,  6,  5};
    EXPECT_EQ(fntCalculaTablaDivisores(), esperada);
    // Checking the global again after subLlenaTablaDivisores shows that the fill stores exactly
    // what fntCalculaTablaDivisores returns.
    subLlenaTablaDivisores();
    EXPECT_EQ(intTablaDivisores, esperada);
}

TEST(Espera, ZeroStillYieldsToTheEventLoop) {
    int ejecutados = 0;
    // A queued call runs only when posted events are processed, so ejecutados reaching 1 shows
    // subEspera(0) still processes them.
    QMetaObject::invokeMethod(qApp, [&] { ++ejecutados; }, Qt::QueuedConnection);
    const uint32_t inicio = fntRelojMilisegundos();
    subEspera(0);
    EXPECT_EQ(ejecutados, 1);
    EXPECT_LT(fntRelojMilisegundos() - inicio, 1000u); // returns without waiting for more events
}

TEST(Espera, LastsAtLeastTheGivenTimeAndRunsEvents) {
    bool atendido = false;
    // A 1 ms timer can fire inside the 20 ms wait only if subEspera runs events while it waits.
    QTimer::singleShot(1, [&] { atendido = true; });
    const uint32_t inicio = fntRelojMilisegundos();
    subEspera(20);
    EXPECT_GE(fntRelojMilisegundos() - inicio, 20u);
    EXPECT_TRUE(atendido);
}

TEST(Reloj, NeverReadsZeroAndDoesNotGoBack) {
    uint32_t anterior = fntRelojMilisegundos();
    // Each of 1000 back-to-back readings is compared with the one before it, so a single zero or
    // backward step fails.
    for (int i = 0; i < 1000; ++i) {
        const uint32_t ahora = fntRelojMilisegundos();
        EXPECT_NE(ahora, 0u);
        EXPECT_GE(ahora, anterior);
        anterior = ahora;
    }
}

TEST(VariableEntorno, FollowsThe255CharacterRule) {
    struct Caso {
        const char* nombre;
        std::size_t longitud; // 0: unset
        bool vacia;
    };
    // The 254 and 255 cases sit on either side of the limit: 255 characters or more read as empty,
    // just like an unset variable.
    const Caso casos[] = {{"ORVANTO_PRUEBA_NO_EXISTE", 0, true},
                          {"ORVANTO_PRUEBA_CORTA", 5, false},
                          {"ORVANTO_PRUEBA_254", 254, false},
                          {"ORVANTO_PRUEBA_255", 255, true},
                          {"ORVANTO_PRUEBA_300", 300, true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::string valor(caso.longitud, 'x');
        if (caso.longitud == 0) {
            // Unsetting makes the missing-variable case hold whatever environment the test starts
            // with.
            unsetenv(caso.nombre);
        } else {
            setenv(caso.nombre, valor.c_str(), 1);
        }
        const QString leido = fntLeeVariableEntorno(QString::fromLatin1(caso.nombre));
        if (caso.vacia) {
            EXPECT_TRUE(leido.isEmpty());
        } else {
            EXPECT_EQ(leido.toStdString(), valor);
        }
    }
}

TEST(DirectorioDatos, IsDesktopPracticasDatosTavex) {
    EXPECT_EQ(fntDirectorioDatosDesde(QStringLiteral("/home/alumno/Escritorio")),
              QStringLiteral("/home/alumno/Escritorio/Prácticas Datos/Tavex"));
    // An unreadable desktop counts as empty: the folder hangs from the root.
    EXPECT_EQ(fntDirectorioDatosDesde(QString()), QStringLiteral("/Prácticas Datos/Tavex"));
}
