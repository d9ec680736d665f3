// The display selector in the window: what it offers for a file, a window
// and a preset on the canvas, the default picture back after a reset, the
// window dragged with the middle button and the value under the pointer.

#include "apoio.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>

namespace {

using opcoes_fixture = mirevo::testes::opcoes_fixture;

opcoes_fixture tomografia(std::vector<std::int64_t> amostras = {})
{
    opcoes_fixture o = apoio::cinza(64, 64);
    o.bits_armazenados = 12;
    o.amostras = std::move(amostras);
    o.elementos = {{"Modality", "CT"}, {"RescaleSlope", "1"}, {"RescaleIntercept", "-1024"},
                   {"WindowCenter", "40"}, {"WindowWidth", "400"}};
    return o;
}

struct com_exame : apoio::janela_de_teste {
    int indice(const QString& nome) const { return janela->combo_exibicao->findText(nome); }
    // As the user's pick arrives from the list.
    void escolher(const QString& nome) { emit janela->combo_exibicao->activated(indice(nome)); }
};

QStringList habilitadas(const QComboBox& combo)
{
    const auto* modelo = static_cast<const QStandardItemModel*>(combo.model());
    QStringList saida;
    for (int i = 0; i < combo.count(); ++i)
        if (modelo->item(i)->isEnabled()) saida << combo.itemText(i);
    return saida;
}

QImage tela_mostrada(visualizador::mirevo& janela)
{
    return janela.canvas->viewport()->grab().toImage();
}

} // namespace

class teste_exibicao : public QObject {
    Q_OBJECT

private slots:
    void opcoes_conforme_o_arquivo_data()
    {
        QTest::addColumn<QString>("modalidade");
        QTest::addColumn<bool>("com_janela");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList predefinidas{"Cérebro (80/40)", "Partes moles (400/40)", "Pulmão (1500/\u2212600)",
                                       "Osso (2000/300)", "Mediastino (350/50)"};
        QTest::newRow("tc") << "CT" << true << QStringList{"Padrão (mín–máx)", "Janela do arquivo"} + predefinidas;
        QTest::newRow("rm_sem_janela") << "MR" << false << QStringList{"Padrão (mín–máx)"};
        QTest::newRow("rm_com_janela") << "MR" << true << QStringList{"Padrão (mín–máx)", "Janela do arquivo"};
    }
    void opcoes_conforme_o_arquivo()
    {
        QFETCH(QString, modalidade);
        QFETCH(bool, com_janela);
        QFETCH(QStringList, esperadas);
        com_exame j;
        opcoes_fixture o = tomografia();
        o.elementos[0].second = modalidade.toStdString();
        if (!com_janela) o.elementos.resize(3);
        if (modalidade != "CT") o.elementos.erase(o.elementos.begin() + 1, o.elementos.begin() + 3);
        QVERIFY(j.carregar(o));
        QCOMPARE(habilitadas(*j->combo_exibicao), esperadas);
        // Disabled entries stay listed, so the selector keeps its shape.
        QCOMPARE(j->combo_exibicao->count(), 7);
        QCOMPARE(j->combo_exibicao->currentIndex(), 0);
    }

    // A preset draws the window's picture; "Resetar Vista" brings back the
    // default picture, bit for bit, and the selector's first entry.
    void predefinicao_e_reset()
    {
        com_exame j;
        QVERIFY(j.carregar(tomografia()));
        const QImage padrao = tela_mostrada(*j.janela);
        j.escolher("Partes moles (400/40)");
        QVERIFY(j->vista().janela());
        QCOMPARE(j->label_janela->text(), QString("J: 400  C: 40"));
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j.janela, diferenca), qPrintable(diferenca));
        QVERIFY(tela_mostrada(*j.janela) != padrao);

        j->resetar_vista();
        QVERIFY(!j->vista().janela());
        QCOMPARE(j->combo_exibicao->currentIndex(), 0);
        QVERIFY(j->label_janela->text().isEmpty());
        QCOMPARE(tela_mostrada(*j.janela), padrao);
    }

    // A disabled entry does nothing, even when asked for directly.
    void opcao_desabilitada_nao_muda_nada()
    {
        com_exame j;
        opcoes_fixture o = apoio::cinza(32, 32);
        o.elementos = {{"Modality", "MR"}};
        QVERIFY(j.carregar(o));
        j.escolher("Osso (2000/300)");
        QVERIFY(!j->vista().janela());
    }

    // Right widens and down raises the centre, by 1/256 of the width per
    // pixel; another exam starts on the default picture again.
    void arrasto_do_meio()
    {
        com_exame j;
        QVERIFY(j.carregar(tomografia()));
        apoio::arrastar(*j.janela, Qt::MiddleButton, QPointF(100, 100), QPointF(164, 132));
        QVERIFY(!j->vista().janela());  // nothing in the default mode
        j.escolher("Partes moles (400/40)");
        apoio::arrastar(*j.janela, Qt::MiddleButton, QPointF(100, 100), QPointF(164, 132));
        QCOMPARE(j->label_janela->text(), QString("J: 500  C: 90"));
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j.janela, diferenca), qPrintable(diferenca));
        QVERIFY(j.carregar(tomografia()));
        QVERIFY(!j->vista().janela());
        QCOMPARE(j->combo_exibicao->currentIndex(), 0);
    }

    void valor_sob_o_cursor_data()
    {
        QTest::addColumn<QString>("modalidade");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("tc_em_hu") << "CT" << "HU: 40";
        QTest::newRow("outra_modalidade_armazenado") << "MR" << "Valor: 1064";
    }
    void valor_sob_o_cursor()
    {
        QFETCH(QString, modalidade);
        QFETCH(QString, esperado);
        com_exame j;
        opcoes_fixture o = tomografia(std::vector<std::int64_t>(64 * 64, 1064));
        o.amostras[0] = 0;  // min-max needs two values
        o.elementos[0].second = modalidade.toStdString();
        QVERIFY(j.carregar(o));
        const QPointF meio(apoio::lado_canvas / 2.0, apoio::lado_canvas / 2.0);
        apoio::mouse(*j.janela, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, meio);
        QVERIFY(j->label_valor->text().isEmpty());  // only in a window mode
        j.escolher("Janela do arquivo");
        apoio::mouse(*j.janela, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, meio);
        QCOMPARE(j->label_valor->text(), esperado);
        apoio::mouse(*j.janela, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(-5, -5));
        QVERIFY(j->label_valor->text().isEmpty());
    }
};

QTEST_MAIN(teste_exibicao)
#include "teste_exibicao.moc"
