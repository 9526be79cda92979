#pragma once
// The installed implementation of each outside seam. The program installs the real ones at start;
// tests install recording ones. Accessors never return null: missing services fall back to the real
// implementation (or, for the clock, the system clock). The real hosts table is the built-in one with
// the preferences folder's "vantrel.hosts" applied, read the first time it is asked for.
class Clock;
class Folders;
class MessageService;
class BrowserService;
class BeepService;
class SecretStore;
class HostTable;

namespace platform {
Clock& clock();
Folders& folders();
MessageService& messages();
BrowserService& browser();
BeepService& beeper();
SecretStore& secrets();
HostTable& hosts();

// Installing does not take ownership; pass nullptr to go back to the real implementation. Each returns
// what was installed before (nullptr when that was the real one), so that it can be put back.
Clock* setClock(Clock* clock);
Folders* setFolders(Folders* folders);
MessageService* setMessages(MessageService* service);
BrowserService* setBrowser(BrowserService* service);
BeepService* setBeeper(BeepService* service);
SecretStore* setSecrets(SecretStore* store);
HostTable* setHosts(HostTable* table);
// The real message, browser and beep services: the windowed program registers its desktop ones at start;
// until then (and in a program without windows) messages go to standard error and the others do nothing.
void setRealServices(MessageService* messages, BrowserService* browser, BeepService* beeper);
} // namespace platform
