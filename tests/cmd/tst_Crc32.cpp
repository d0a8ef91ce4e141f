/*
 * Tests Crc32 against fixed values, and checks that its default engine matches the zlib engine
 * when ISA-L is built in. knownValues checks both the one-shot of() and extend() seeded with 0 on
 * the zlib engine. enginesAgree fills seeded random buffers and computes the CRC in one pass,
 * piecewise with a streaming Crc32 object, and piecewise with chained zlib extend() calls. All
 * three results must be equal.
 */
#include "cmd/Crc32.h"

#include <QRandomGenerator>
#include <QTest>

class tst_Crc32 : public QObject {
    Q_OBJECT

private slots:
    void knownValues_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("crc");
        // No bytes give 0, the same value extend is seeded with.
        QTest::newRow("nothing") << QByteArray() << 0u;
        QTest::newRow("check string") << QByteArray("123456789") << 0xCBF43926u;
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0xD202EF8Du;
    }

    void knownValues() {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, crc);
        QCOMPARE(Crc32::of(bytes.constData(), std::size_t(bytes.size())), crc);
        QCOMPARE(
            Crc32::extend(0, bytes.constData(), std::size_t(bytes.size()), Crc32::Engine::Zlib),
            crc);
    }

    // Random buffers of awkward lengths, each taken whole and in random pieces chained
    // through the running value: the two engines must agree to the bit.
    void enginesAgree_data() {
        QTest::addColumn<int>("size");
        // Sizes sit just below, at and just above 16 and 64, then run on to 4095, 65537, 262151
        // and 3145728 bytes.
        for (int size : {1, 3, 15, 16, 17, 63, 64, 65, 255, 4095, 65537, 262144 + 7, 3 << 20})
            QTest::addRow("%d bytes", size) << size;
    }

    void enginesAgree() {
        QFETCH(int, size);
        if (!Crc32::accelerated())
            QSKIP("built without ISA-L: zlib's is the only engine");
        // Seeding with the size makes each row's bytes and piece lengths the same on every run.
        QRandomGenerator random{quint32(size)};
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& c : bytes)
            c = char(random.generate());
        const std::uint32_t whole = Crc32::extend(0, bytes.constData(), std::size_t(size));
        QCOMPARE(whole,
                 Crc32::extend(0, bytes.constData(), std::size_t(size), Crc32::Engine::Zlib));

        Crc32 pieces;
        std::uint32_t zlibPieces = 0;
        for (int at = 0; at < size;) {
            // Each piece is 1 to 4999 bytes, cut to what remains; a 3-byte row is always one piece
            // of 3.
            const int n = std::min(size - at, int(random.bounded(1, 5000)));
            pieces.update(bytes.constData() + at, std::size_t(n));
            // Each piece extends the previous running value, so the chain must equal one pass over
            // the whole buffer.
            zlibPieces = Crc32::extend(zlibPieces, bytes.constData() + at, std::size_t(n),
                                       Crc32::Engine::Zlib);
            at += n;
        }
        QCOMPARE(pieces.value(), whole);
        QCOMPARE(zlibPieces, whole);
    }
};

QTEST_GUILESS_MAIN(tst_Crc32)
#include "tst_Crc32.moc"
