#pragma once
// Brazilian Portuguese for the toolkit's own dialogs, whatever the system
// locale says.

class QCoreApplication;

// Installs Qt's qtbase_pt_BR catalogue and the few strings it lacks, and
// makes pt_BR the default locale. The translators live as long as `app`.
namespace mirevo::visualizador {

void instalar_traducao(QCoreApplication& app);

} // namespace mirevo::visualizador
