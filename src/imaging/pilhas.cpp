/*
 * Splits the files of one series into stacks and puts each stack in order. cabecalho_de reduces a
 * data set to the few values that ordering needs. montar_pilhas then walks the files in name
 * order, sets multi-frame files apart, groups the others by size and frame of reference, and
 * passes each group to separar_por_orientacao, which orders a stack through por_posicao or
 * por_numero. Files are handled as indices into the caller's span, so a result only makes sense
 * beside that same span. No state is kept between calls.
 */
#include "pilhas.h"

#include "ordem_natural.h"
#include "orientacao.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace mirevo {

namespace {

using vetor = std::array<double, 3>;

double escalar(const vetor& a, const vetor& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

vetor vetorial(const vetor& a, const vetor& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

vetor linha_de(const std::array<double, 6>& o) { return {o[0], o[1], o[2]}; }
vetor coluna_de(const std::array<double, 6>& o) { return {o[3], o[4], o[5]}; }

// The unit normal of a usable orientation.
vetor normal_de(const std::array<double, 6>& o)
{
    // Row (1,0,0) and column (0,1,0) give (0,0,1), so a file at (-120, -120, 35) lies at 35 mm.
    // The division below needs a non-zero product, which is why orientations are filtered by
    // orientacao_usavel before they get here.
    vetor n = vetorial(linha_de(o), coluna_de(o));
    const double comprimento = std::sqrt(escalar(n, n));
    for (double& c : n) c /= comprimento;
    return n;
}

bool mesma_orientacao(const std::array<double, 6>& a, const std::array<double, 6>& b)
{
    // The tolerance applies to each component separately, not to the angle between the planes.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > limiar_orientacao_igual) return false;
    return true;
}

template <std::size_t N>
std::optional<std::array<double, N>> vetor_de(const conjunto_exame& ds, std::string_view chave)
{
    const std::vector<double> v = ds.numeros(chave);
    // A list of the wrong length is dropped whole, never padded or cut.
    if (v.size() != N) return std::nullopt;
    std::array<double, N> saida{};
    std::copy(v.begin(), v.end(), saida.begin());
    return saida;
}

// A count or an Integer String: one whole number within `maximo`.
std::optional<long long> inteiro_de(const conjunto_exame& ds, std::string_view chave, double minimo, double maximo)
{
    const std::vector<double> v = ds.numeros(chave);
    // A NaN fails the floor comparison, since it equals nothing, and an infinity fails the range
    // check. The cast below therefore only sees a whole number within the caller's limits.
    if (v.size() != 1 || v[0] != std::floor(v[0]) || v[0] < minimo || v[0] > maximo) return std::nullopt;
    return static_cast<long long>(v[0]);
}

// Parses `n` digits from the front of `texto`.
std::optional<int> digitos(std::string_view& texto, std::size_t n)
{
    if (texto.size() < n) return std::nullopt;
    int valor = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (texto[i] < '0' || texto[i] > '9') return std::nullopt;
        valor = valor * 10 + (texto[i] - '0');
    }
    // The digits are consumed only on success; a failed call leaves the text as it was.
    texto.remove_prefix(n);
    return valor;
}

// Instance Number first (files without one after), then the name; the input
// index keeps equal names (a CD's copy of one file) apart.
bool antes_por_numero(const cabecalho_fatia& a, std::size_t ia, const cabecalho_fatia& b, std::size_t ib)
{
    if (a.numero.has_value() != b.numero.has_value()) return a.numero.has_value();
    if (a.numero && *a.numero != *b.numero) return *a.numero < *b.numero;
    if (const int c = comparar_natural(a.nome, b.nome); c != 0) return c < 0;
    return ia < ib;
}

// Whether Instance Numbers told any two of these files apart.
regra_pilha regra_sem_posicao(std::span<const cabecalho_fatia> fatias, const std::vector<std::size_t>& indices)
{
    // A stack of one file reports numero, whether or not the file has one.
    if (indices.size() == 1) return regra_pilha::numero;
    const auto& primeiro = fatias[indices.front()].numero;
    // The optionals themselves are compared, so a file without a number differs from a file with
    // one.
    for (std::size_t i : indices)
        if (fatias[i].numero != primeiro) return regra_pilha::numero;
    return regra_pilha::nome;
}

pilha por_numero(std::span<const cabecalho_fatia> fatias, std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end(),
              [&](std::size_t a, std::size_t b) { return antes_por_numero(fatias[a], a, fatias[b], b); });
    pilha p;
    // Must run before the indices are moved into the stack below.
    p.regra = regra_sem_posicao(fatias, indices);
    p.posicoes.assign(indices.size(), std::nullopt);
    p.arquivos = std::move(indices);
    return p;
}

// Files of one orientation, each with a position.
pilha por_posicao(std::span<const cabecalho_fatia> fatias, const std::vector<std::size_t>& indices,
                  const std::array<double, 6>& orientacao)
{
    struct fatia_posta {
        std::size_t indice;
        double ao_longo;    // mm along the normal
        std::size_t lugar;  // rank of its place, from the lowest
    };
    // The set's first orientation gives the normal for all its files, so their distances are
    // measured along one axis and can be compared.
    const vetor normal = normal_de(orientacao);
    std::vector<fatia_posta> postas;
    for (std::size_t i : indices) postas.push_back({i, escalar(*fatias[i].posicao, normal), 0});

    // Places closer than the threshold are one place.
    std::stable_sort(postas.begin(), postas.end(),
                     [](const fatia_posta& a, const fatia_posta& b) { return a.ao_longo < b.ao_longo; });
    // Each file is compared with its neighbour, and the rank rises by one when the gap exceeds the
    // threshold: 0, 0.0008 and 5 mm get ranks 0, 0 and 1. The sort below compares ranks because
    // "closer than the threshold" is not transitive, and std::sort needs a consistent order.
    for (std::size_t k = 1; k < postas.size(); ++k)
        postas[k].lugar = postas[k - 1].lugar + (postas[k].ao_longo - postas[k - 1].ao_longo > limiar_posicao_igual);
    const bool um_lugar = postas.back().lugar == 0;

    // The lowest Instance Number first: downwards along the normal when it
    // lies above the highest one.
    const fatia_posta* menor = nullptr;
    const fatia_posta* maior = nullptr;
    for (const fatia_posta& f : postas) {
        const auto& n = fatias[f.indice].numero;
        if (!n) continue;
        if (!menor || *n < *fatias[menor->indice].numero) menor = &f;
        if (!maior || *n > *fatias[maior->indice].numero) maior = &f;
    }
    // With number 1 at 50 mm and number 11 at 0 mm, the lowest number has the higher rank and the
    // stack runs downwards. Without numbers, or with both ends in one place, it runs upwards. This
    // has to be settled before the next sort, which moves the elements that menor and maior point
    // to.
    const bool descendo = menor && menor->lugar > maior->lugar;

    std::sort(postas.begin(), postas.end(), [&](const fatia_posta& a, const fatia_posta& b) {
        if (a.lugar != b.lugar) return descendo ? a.lugar > b.lugar : a.lugar < b.lugar;
        const cabecalho_fatia& fa = fatias[a.indice];
        const cabecalho_fatia& fb = fatias[b.indice];
        // Different numbers, or a number on one side only, decide here. The time is consulted only
        // between equal or absent numbers, and files that have a time come first.
        if (fa.numero != fb.numero) return antes_por_numero(fa, a.indice, fb, b.indice);
        if (fa.hora.has_value() != fb.hora.has_value()) return fa.hora.has_value();
        if (fa.hora && *fa.hora != *fb.hora) return *fa.hora < *fb.hora;
        return antes_por_numero(fa, a.indice, fb, b.indice);
    });
    pilha p;
    // All in one place, the position has decided nothing.
    p.regra = um_lugar ? regra_sem_posicao(fatias, indices) : regra_pilha::posicao;
    // The measured distance is stored, not the rank, so the values fall along a descending stack
    // and may differ slightly within one place.
    for (const fatia_posta& f : postas) {
        p.arquivos.push_back(f.indice);
        p.posicoes.push_back(f.ao_longo);
    }
    return p;
}

// One group of files that may share a stack (same size, same frame of
// reference, one frame each), split by orientation.
void separar_por_orientacao(std::span<const cabecalho_fatia> fatias, const std::vector<std::size_t>& grupo,
                            std::vector<pilha>& pilhas)
{
    struct conjunto {
        std::array<double, 6> orientacao;
        std::vector<std::size_t> indices;
    };
    std::vector<conjunto> conjuntos;
    std::vector<std::size_t> resto;
    for (std::size_t i : grupo) {
        const auto& o = fatias[i].orientacao;
        if (!o || !orientacao_usavel(*o)) {
            resto.push_back(i);
            continue;
        }
        // A file joins the first set whose leading orientation it matches. Comparison is with that
        // leader, not with the latest member, so a set cannot drift through a chain of small
        // differences.
        const auto igual = std::find_if(conjuntos.begin(), conjuntos.end(),
                                        [&](const conjunto& c) { return mesma_orientacao(c.orientacao, *o); });
        if (igual != conjuntos.end()) igual->indices.push_back(i);
        else conjuntos.push_back({*o, {i}});
    }
    for (conjunto& c : conjuntos) {
        // An orientation that no other file shares does not make a stack; its file joins those
        // without a usable orientation.
        if (c.indices.size() == 1) {
            resto.push_back(c.indices.front());
            continue;
        }
        // One file without a finite position sends the whole set to por_numero. A NaN distance
        // would also break the ordering that por_posicao sorts by.
        const bool posicionados = std::all_of(c.indices.begin(), c.indices.end(), [&](std::size_t i) {
            const auto& p = fatias[i].posicao;
            return p && std::all_of(p->begin(), p->end(), [](double v) { return std::isfinite(v); });
        });
        pilhas.push_back(posicionados ? por_posicao(fatias, c.indices, c.orientacao)
                                      : por_numero(fatias, std::move(c.indices)));
    }
    if (!resto.empty()) pilhas.push_back(por_numero(fatias, std::move(resto)));
}

} // namespace

bool orientacao_usavel(const std::array<double, 6>& o)
{
    return orientacao_utilizavel({{o[0], o[1], o[2]}, {o[3], o[4], o[5]}});
}

// "103015.25" gives 10 * 3600 + 30 * 60 + 15 + 0.25 = 37815.25, and "1030" gives 37800. Trailing
// spaces are dropped first.
std::optional<double> segundos_do_dia(std::string_view tm)
{
    while (!tm.empty() && tm.back() == ' ') tm.remove_suffix(1);
    const auto h = digitos(tm, 2);
    if (!h || *h > 23) return std::nullopt;
    int partes[2] = {0, 0};
    for (int& parte : partes) {
        // The remaining parts stay zero when the text ends or the fraction begins.
        if (tm.empty() || tm.front() == '.') break;
        if (tm.front() == ':') tm.remove_prefix(1);
        const auto v = digitos(tm, 2);
        if (!v) return std::nullopt;
        parte = *v;
    }
    // 60 is a leap second.
    if (partes[0] > 59 || partes[1] > 60) return std::nullopt;
    double fracao = 0;
    if (!tm.empty()) {
        // What is left must be a point and one to six digits; anything else rejects the whole
        // time.
        if (tm.front() != '.' || tm.size() < 2 || tm.size() > 7) return std::nullopt;
        double peso = 0.1;
        for (char c : tm.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            fracao += (c - '0') * peso;
            peso /= 10;
        }
    }
    return *h * 3600.0 + partes[0] * 60.0 + partes[1] + fracao;
}

cabecalho_fatia cabecalho_de(const conjunto_exame& ds, std::string nome)
{
    // A double holds this limit exactly, so the conversions to 32 bits below cannot overflow.
    // Unusable Rows or Columns become 0, and an unusable frame count, 0 included, becomes 1.
    constexpr double maior_u32 = 4294967295.0;
    cabecalho_fatia c;
    c.nome = std::move(nome);
    c.linhas = std::uint32_t(inteiro_de(ds, "Rows", 0, maior_u32).value_or(0));
    c.colunas = std::uint32_t(inteiro_de(ds, "Columns", 0, maior_u32).value_or(0));
    c.quadros = std::uint32_t(inteiro_de(ds, "NumberOfFrames", 1, maior_u32).value_or(1));
    c.referencia = ds.valor("FrameOfReferenceUID", "");
    c.orientacao = vetor_de<6>(ds, "ImageOrientationPatient");
    c.posicao = vetor_de<3>(ds, "ImagePositionPatient");
    // An IS holds at most 12 characters, so any whole number that parses fits.
    c.numero = inteiro_de(ds, "InstanceNumber", -1e12, 1e12);
    // ContentTime is tried when AcquisitionTime is absent and also when it does not parse.
    for (const std::string_view chave : {"AcquisitionTime", "ContentTime"}) {
        if (!ds.contem(chave)) continue;
        c.hora = segundos_do_dia(ds.valor(chave, ""));
        if (c.hora) break;
    }
    return c;
}

std::vector<pilha> montar_pilhas(std::span<const cabecalho_fatia> fatias)
{
    // Files in name order, so that which file leads an orientation group,
    // and so every later decision, does not follow the listing's order.
    std::vector<std::size_t> ordem(fatias.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    // The sort is stable, so files with equal names keep their listing order.
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        return comparar_natural(fatias[a].nome, fatias[b].nome) < 0;
    });

    std::vector<pilha> pilhas;
    // A map, so that groups come out in key order, the same on every run.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::string>, std::vector<std::size_t>> grupos;
    for (std::size_t i : ordem) {
        const cabecalho_fatia& f = fatias[i];
        if (f.quadros > 1) pilhas.push_back(por_numero(fatias, {i}));
        else grupos[{f.linhas, f.colunas, f.referencia}].push_back(i);
    }
    for (const auto& [chave, grupo] : grupos) separar_por_orientacao(fatias, grupo, pilhas);

    const auto menor_numero = [&](const pilha& p) {
        std::optional<long long> menor;
        for (std::size_t i : p.arquivos)
            if (const auto& n = fatias[i].numero; n && (!menor || *n < *menor)) menor = n;
        return menor;
    };
    std::vector<std::pair<std::optional<long long>, pilha>> com_chave;
    // std::move is only a cast here: the stack is moved inside emplace_back, after menor_numero
    // has read it.
    for (pilha& p : pilhas) com_chave.emplace_back(menor_numero(p), std::move(p));
    std::stable_sort(com_chave.begin(), com_chave.end(), [&](const auto& a, const auto& b) {
        if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
        if (a.first && *a.first != *b.first) return *a.first < *b.first;
        // front() is valid because every stack is built from at least one file.
        return comparar_natural(fatias[a.second.arquivos.front()].nome, fatias[b.second.arquivos.front()].nome) < 0;
    });
    std::vector<pilha> saida;
    saida.reserve(com_chave.size());
    for (auto& [numero, p] : com_chave) saida.push_back(std::move(p));
    return saida;
}

} // namespace mirevo
