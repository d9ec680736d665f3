/*
 * Keeps a tree of exams that grows while images are still being found. adicionar splits each exam
 * into levels, has no_de find or insert one node per level, then refreshes the counts of the
 * groups it touched and applies the current filter again. filtrar only hides rows; imagem_de and
 * imagem_vizinha, on which the keyboard relies, pass over hidden and absent images. Items are cast
 * to `no` without a check, so no other kind of item may enter the tree.
 */
#include "arvore_exames.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>

namespace {

// Letter case and accents aside: "Crânio" is found by "cranio".
QString dobrar(const QString& texto)
{
    // Decomposition splits "â" into "a" and a combining mark, and the loop drops the mark. The row
    // texts and the text searched for must both pass through here, or contains() would compare
    // unlike forms.
    QString sem_marcas;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) sem_marcas.append(c);
    return sem_marcas.toCaseFolded();
}

QString texto_de(const std::string& utf8) { return QString::fromStdString(utf8); }

const QString texto_ausente = QStringLiteral("arquivo ausente no CD");

} // namespace

// A row and the data behind it. `texto` is kept apart from the label on screen because contar
// appends the image count to the label, and the filter must not match that count. The tree owns
// the nodes and nos_ only points to them, so removing a node would also mean erasing its entry
// there.
class arvore_exames::no : public QTreeWidgetItem {
public:
    mirevo::posicao_no posicao;
    QString texto;
    // Folded: what it shows, and what else the filter finds it by.
    QString texto_dobrado;
    QString busca;
    std::string relativo;  // images only
    bool imagem = false;
    bool ausente = false;
    int imagens = 0;  // the images right under it
};

arvore_exames::arvore_exames(QWidget* pai) : QTreeWidget(pai)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIndentation(14);
    setExpandsOnDoubleClick(true);
    header()->setStretchLastSection(true);
}

// Returns the node already registered under `caminho`, or creates it in its sorted place under
// `pai`, at the top level when `pai` is null. A node that exists keeps its first texts and
// position; `nivel` is then not looked at.
arvore_exames::no* arvore_exames::no_de(no* pai, const mirevo::nivel_exame& nivel, const std::string& caminho)
{
    if (const auto achado = nos_.find(caminho); achado != nos_.end()) return achado->second;
    auto* novo = new no;
    novo->posicao = nivel.posicao;
    novo->texto = texto_de(nivel.texto);
    novo->texto_dobrado = dobrar(novo->texto);
    novo->busca = dobrar(texto_de(nivel.busca));
    novo->setText(0, novo->texto);
    novo->setToolTip(0, novo->texto);
    // Files straight in a searched folder come before its sub-folders.
    const bool grupo = nivel.chave.front() != 'i';
    // The new node's own `imagem` is still false here, since adicionar sets it after the
    // insertion; that is why its kind comes from the key, while a sibling's comes from the flag.
    const auto antes_de = [&](const no* outro) {
        const bool outro_grupo = !outro->imagem;
        if (grupo != outro_grupo) return !grupo;
        return mirevo::antes(novo->posicao, outro->posicao);
    };
    const int irmaos = pai ? pai->childCount() : topLevelItemCount();
    // Binary search for the first sibling the new node goes before; it relies on the siblings
    // being sorted already. Among 5 siblings, a node that belongs just before the last is compared
    // with those at 2, 4 and 3, and lands at 4. Equal positions keep their order of arrival.
    int baixo = 0, alto = irmaos;
    while (baixo < alto) {
        const int meio = (baixo + alto) / 2;
        const auto* irmao = static_cast<const no*>(pai ? pai->child(meio) : topLevelItem(meio));
        if (antes_de(irmao)) alto = meio;
        else baixo = meio + 1;
    }
    if (pai) pai->insertChild(baixo, novo);
    else insertTopLevelItem(baixo, novo);
    nos_.emplace(caminho, novo);
    return novo;
}

void arvore_exames::adicionar(const QList<mirevo::exame_encontrado>& exames)
{
    std::vector<no*> grupos;
    for (const mirevo::exame_encontrado& exame : exames) {
        const auto niveis = mirevo::niveis_de(exame);
        no* pai = nullptr;
        std::string caminho;
        for (std::size_t k = 0; k < niveis.size(); ++k) {
            caminho += niveis[k].chave;
            // The NUL closes each key: without it, "a" then "bc" and "ab" then "c" would give the
            // same path.
            caminho += '\0';
            // Must be asked before no_de registers the path. An exam whose path is already known
            // is neither added nor counted again.
            const bool nova = !nos_.contains(caminho);
            no* atual = no_de(pai, niveis[k], caminho);
            const bool imagem = k + 1 == niveis.size();
            if (nova && imagem) {
                atual->imagem = true;
                atual->relativo = exame.relativo;
                atual->ausente = exame.ausente;
                if (exame.ausente) {
                    atual->setFlags(atual->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
                    atual->setToolTip(0, texto_ausente);
                }
                ++imagens_;
                if (pai) {
                    ++pai->imagens;
                    grupos.push_back(pai);
                }
            } else if (nova && !imagem) {
                // Patients and studies open; of the series, the first only.
                const bool grupo_de_imagens = k + 2 == niveis.size();
                // exchange gives back the old value and leaves true, so the first new series opens
                // and later ones do not. The || skips it for patients and studies, which therefore
                // do not use up that one opening.
                atual->setExpanded(!grupo_de_imagens || !std::exchange(grupo_aberto_, true));
            }
            pai = atual;
        }
    }
    // A group is noted once for each image it gained; without duplicates, its label is rebuilt
    // once per batch.
    std::sort(grupos.begin(), grupos.end());
    grupos.erase(std::unique(grupos.begin(), grupos.end()), grupos.end());
    for (no* grupo : grupos) contar(grupo);
    // New rows arrive visible, whatever filter is in force.
    if (!filtro_.isEmpty()) filtrar(filtro_);
}

// Starts from `texto` and not from the current label, so repeated calls do not pile up counts:
// "Série 3" with 12 images reads "Série 3 · 12 imagens". Absent images are counted too.
void arvore_exames::contar(no* grupo)
{
    const QString quantas = grupo->imagens == 1 ? QStringLiteral("1 imagem")
                                                : QStringLiteral("%1 imagens").arg(grupo->imagens);
    const QString texto = grupo->texto.isEmpty() ? quantas : grupo->texto + QStringLiteral(" · ") + quantas;
    grupo->setText(0, texto);
    grupo->setToolTip(0, texto);
}

void arvore_exames::filtrar(const QString& texto)
{
    filtro_ = texto;
    const QString procurado = dobrar(texto.trimmed());
    // Shown when it, a node above it or a node below it holds the text.
    const std::function<bool(QTreeWidgetItem*, bool)> mostrar = [&](QTreeWidgetItem* item, bool acima) {
        const auto* n = static_cast<const no*>(item);
        const bool casa = acima || procurado.isEmpty() || n->texto_dobrado.contains(procurado)
            || n->busca.contains(procurado);
        bool abaixo = false;
        // The recursive call comes before the ||, so each child gets its own hidden state; the
        // other way round, the walk would stop at the first match.
        for (int i = 0; i < item->childCount(); ++i) abaixo = mostrar(item->child(i), casa) || abaixo;
        const bool visivel = casa || abaixo;
        item->setHidden(!visivel);
        return visivel;
    };
    for (int i = 0; i < topLevelItemCount(); ++i) mostrar(topLevelItem(i), false);
    // Qt keeps a current row even before the user selects one: only a
    // selection moves, and nothing gets selected that the user did not ask for.
    if (QTreeWidgetItem* atual = currentItem(); atual && filtrado(atual)) {
        // Only a hidden row that was selected passes the selection on. If it was merely current,
        // or no image is left, both current row and selection are cleared.
        QTreeWidgetItem* primeira = atual->isSelected() ? imagem_vizinha(nullptr, true) : nullptr;
        if (primeira) {
            escolher(primeira);
        } else {
            setCurrentItem(nullptr);
            clearSelection();
        }
    }
}

// The top rows are enough, since filtrar keeps a row visible whenever something under it is.
bool arvore_exames::alguma_linha() const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (!topLevelItem(i)->isHidden()) return true;
    return false;
}

bool arvore_exames::e_imagem(const QTreeWidgetItem* item) const
{
    return item && static_cast<const no*>(item)->imagem;
}

std::optional<std::string> arvore_exames::imagem_de(const QTreeWidgetItem* item) const
{
    if (!item) return std::nullopt;
    const auto* n = static_cast<const no*>(item);
    if (n->imagem) {
        if (n->ausente || filtrado(n)) return std::nullopt;
        return n->relativo;
    }
    // Depth first, in row order. Each image checks the rows above it through filtrado, so hidden
    // groups need no test here.
    for (int i = 0; i < item->childCount(); ++i)
        if (auto achada = imagem_de(item->child(i))) return achada;
    return std::nullopt;
}

bool arvore_exames::filtrado(const QTreeWidgetItem* item) const
{
    // isHidden tells only of the row's own flag, so the rows above are asked as well.
    for (; item; item = item->parent())
        if (item->isHidden()) return true;
    return false;
}

QTreeWidgetItem* arvore_exames::imagem_vizinha(QTreeWidgetItem* de, bool frente) const
{
    // The iterator walks every node in the tree's order, closed ones included.
    QTreeWidgetItemIterator it(const_cast<arvore_exames*>(this));
    if (de) {
        it = QTreeWidgetItemIterator(de);
        // Steps off `de` first, or an image would be returned as its own neighbour.
        frente ? ++it : --it;
    } else if (!frente) {
        QTreeWidgetItem* ultimo = nullptr;
        for (; *it; ++it) ultimo = *it;
        if (!ultimo) return nullptr;
        it = QTreeWidgetItemIterator(ultimo);
    }
    for (; *it; frente ? ++it : --it) {
        const auto* n = static_cast<const no*>(*it);
        if (n->imagem && !n->ausente && !filtrado(n)) return *it;
    }
    return nullptr;
}

// A null item changes nothing, which lets the keys pass on imagem_vizinha's result as it is: Down
// on the last image stays there.
void arvore_exames::escolher(QTreeWidgetItem* item)
{
    if (!item) return;
    for (QTreeWidgetItem* acima = item->parent(); acima; acima = acima->parent()) acima->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
}

void arvore_exames::keyPressEvent(QKeyEvent* evento)
{
    // A row can be current without being selected; only a selection counts as the starting point.
    QTreeWidgetItem* atual = selectedItems().isEmpty() ? nullptr : currentItem();
    switch (evento->key()) {
    // With nothing selected yet, Up and Down start at the first image.
    case Qt::Key_Down:
        escolher(imagem_vizinha(atual, true));
        return;
    case Qt::Key_Up:
        escolher(atual ? imagem_vizinha(atual, false) : imagem_vizinha(nullptr, true));
        return;
    case Qt::Key_Home:
        escolher(imagem_vizinha(nullptr, true));
        return;
    case Qt::Key_End:
        escolher(imagem_vizinha(nullptr, false));
        return;
    default:
        QTreeWidget::keyPressEvent(evento);
    }
}
