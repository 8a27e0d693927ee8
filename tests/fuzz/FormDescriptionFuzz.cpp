// libFuzzer target for the form-description reader, run over the demo's
// own form: every input is either refused with one EReadError that names
// the file, or read completely; what was read must describe itself, and
// that description must read back and describe itself again unchanged.
// Anything else (another exception, a crash, a sanitizer report, a leak)
// is a fault the fuzzer reports.
//
//   form_fuzz [libFuzzer options] tests/fuzz/corpus
#include "demo/Form1.h"
#include "demo/SampleData.h"

#include "toolkit/Application.h"
#include "toolkit/Forms.h"
#include "toolkit/Streaming.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {


[[noreturn]] void Fault(const char* What, const std::string& Detail)
{
    std::fprintf(stderr, "form_fuzz: %s\n%s\n", What, Detail.c_str());
    std::abort();
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static int Argc = 1;
    static char Name[] = "form_fuzz";
    static char* Argv[] = {Name, nullptr};
    InitToolkit(Argc, Argv, /*Headless=*/true);
    // Nothing may stop the run to ask a question.
    Application->SetMessageBoxFunc([](const std::string&, const std::string&, unsigned) { return IDOK; });
    RegisterForm1Classes();
    // The form's table opens on the sample alias; an empty folder keeps the
    // sample database in memory, so a run writes no file.
    // Kept for the life of the process and never destroyed: the dataset's
    // own statics may go first at exit.
    static TSampleDatabase* Sample = new TSampleDatabase(std::string());
    (void)Sample;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    std::unique_ptr<TForm1> Form;
    try {
        Form = std::make_unique<TForm1>(nullptr, Text, "fuzz.json");
    } catch (const EReadError& E) {
        if (std::string(E.what()).rfind("fuzz.json: ", 0) != 0) Fault("a refusal that does not name the file", E.what());
        return 0;
    } catch (const std::exception& E) {
        Fault("an exception other than EReadError", E.what());
    }
    Form->AfterConstruction();

    std::string Once;
    try {
        Once = WriteComponentText(Form.get(), &Form->Bindings());
    } catch (const std::exception& E) {
        Fault("a description that was read cannot be written", E.what());
    }
    std::unique_ptr<TForm1> Again;
    try {
        Again = std::make_unique<TForm1>(nullptr, Once, "again.json");
    } catch (const std::exception& E) {
        Fault("a written description does not read back", std::string(E.what()) + "\n" + Once);
    }
    const std::string Twice = WriteComponentText(Again.get(), &Again->Bindings());
    if (Twice != Once) Fault("a description read back describes itself differently", Once + "\n---\n" + Twice);
    return 0;
}
