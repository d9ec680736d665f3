#include "decodificador.h"

#include "elementos.h"
#include "pixels.h"
#include "protocolo_leitor.h"

#include <gdcmImageReader.h>
#include <gdcmReader.h>
#include <gdcmTrace.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mirevo {

namespace {

// GDCM accepts a file that ends inside uncompressed Pixel Data, makes up the
// missing bytes and only says so in a warning; its warnings are therefore
// kept off the console and read here.
std::ostringstream& avisos_gdcm()
{
    static std::ostringstream avisos;
    return avisos;
}

void desviar_mensagens_gdcm()
{
    gdcm::Trace::SetDebug(false);
    gdcm::Trace::SetError(false);
    gdcm::Trace::SetWarningStream(avisos_gdcm());
    gdcm::Trace::SetWarning(true);
    avisos_gdcm().str({});
}

bool tem_preambulo_dicom(const std::string& caminho)
{
    std::ifstream arquivo(caminho, std::ios::binary);
    char bytes[132] = {};
    return arquivo.read(bytes, sizeof bytes) && std::string_view(bytes + 128, 4) == "DICM";
}

// GDCM's image reader fails alike for a damaged file and for a valid one
// without a picture; a plain read of the data set tells them apart.
[[noreturn]] void explicar_falha(const std::string& caminho)
{
    gdcm::Reader leitor;
    leitor.SetFileName(caminho.c_str());
    if (!leitor.Read()) {
        if (tem_preambulo_dicom(caminho)) throw erro_leitura("o arquivo DICOM está incompleto ou corrompido");
        throw erro_leitura("o arquivo não é um DICOM válido");
    }
    if (!leitor.GetFile().GetDataSet().FindDataElement(gdcm::Tag(0x7fe0, 0x0010)))
        throw erro_leitura("o arquivo não contém dados de pixel");
    throw erro_decodificacao(leitor.GetFile().GetHeader().GetDataSetTransferSyntax());
}

} // namespace

exame_lido decodificar_arquivo(const std::string& caminho)
{
    desviar_mensagens_gdcm();
    std::error_code erro;
    if (!std::filesystem::is_regular_file(caminho, erro))
        throw erro_leitura("o arquivo não existe ou não é um arquivo comum");

    gdcm::ImageReader leitor;
    leitor.SetFileName(caminho.c_str());
    if (!leitor.Read()) explicar_falha(caminho);

    if (avisos_gdcm().str().find("Incomplete Pixel Data") != std::string::npos)
        throw erro_leitura("os dados de pixel estão incompletos (arquivo truncado)");

    exame_lido exame;
    exame.ds = ler_elementos(leitor.GetFile());
    exame.pixels = decodificar_pixels(leitor.GetImage(), leitor.GetFile().GetDataSet());
    return exame;
}

} // namespace mirevo
