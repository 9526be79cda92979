#pragma once
// The installed implementation of each outside seam. main installs the desktop's ones at start; tests
// install recording ones. Accessors never return null: where nothing is installed (a program without
// windows), the clock, the folders and the secret store are the system's, messages go to standard error,
// there is no browser and no beep, and the hosts are the built-in ones.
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

// Installing does not take ownership; pass nullptr to go back to the default. Each returns what was
// installed before (nullptr when that was the default), so that it can be put back.
Clock* setClock(Clock* clock);
Folders* setFolders(Folders* folders);
MessageService* setMessages(MessageService* service);
BrowserService* setBrowser(BrowserService* service);
BeepService* setBeeper(BeepService* service);
SecretStore* setSecrets(SecretStore* store);
HostTable* setHosts(HostTable* table);
} // namespace platform
