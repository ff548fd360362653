// SPDX-License-Identifier: MIT
// Run by make-recovery-live.sh (bench/firefox_restore.py --script) once Firefox has restored
// groups-session.json (chrome context, Marionette).
// Does what a user would do, so that Firefox itself writes each group structure:
//  - makes a new group in window 1 (gBrowser.addTabGroup): how Firefox names ids;
//  - closes an ungrouped tab and a grouped tab: _closedTabs entries;
//  - closes a whole group (removeTabGroup): the window's closedGroups;
//  - saves and closes a group (group.saveAndClose): top-level savedGroups;
//  - closes window 3, which holds a group: _closedWindows, and the group saved automatically.
// Resolves with what it saw; the recovery file is then written at once (SessionSaver.run).
const resolve = arguments[arguments.length - 1];
(async () => {
  const { SessionStore } = ChromeUtils.importESModule(
    "resource:///modules/sessionstore/SessionStore.sys.mjs");
  const wins = [...Services.wm.getEnumerator("navigator:browser")];
  const seen = { before: wins.map(w => w.gBrowser.tabGroups.map(g => [g.id, g.label, g.color, g.collapsed, g.tabs.length])) };
  const urlOf = t => {
    const s = JSON.parse(SessionStore.getTabState(t));
    return s.entries[(s.index || s.entries.length) - 1].url;
  };
  const winWith = suffix => wins.find(w => w.gBrowser.tabs.some(t => urlOf(t).endsWith(suffix)));
  const w1 = winWith("/w1-u1"), w2 = winWith("/w2-a"), w3 = winWith("/w3-a");
  const tabWith = (w, suffix) => w.gBrowser.tabs.find(t => urlOf(t).endsWith(suffix));

  // a new group, made by Firefox
  const n1 = w1.gBrowser.addTab("http://127.0.0.1:9/live-new-1", {
    triggeringPrincipal: Services.scriptSecurityManager.getSystemPrincipal(), skipAnimation: true });
  const n2 = w1.gBrowser.addTab("http://127.0.0.1:9/live-new-2", {
    triggeringPrincipal: Services.scriptSecurityManager.getSystemPrincipal(), skipAnimation: true });
  const made = w1.gBrowser.addTabGroup([n1, n2], { label: "Made live", color: "purple" });
  seen.madeId = made.id;

  // close one ungrouped and one grouped tab
  w1.gBrowser.removeTab(tabWith(w1, "/w1-u2"), { animate: false });
  w1.gBrowser.removeTab(tabWith(w1, "/w1-work-c"), { animate: false });

  // close a whole group (goes to the window's closedGroups)
  const g2 = w2.gBrowser.tabGroups.find(g => g.id == "w2-g");
  await w2.gBrowser.removeTabGroup(g2, { isUserTriggered: true, skipPermitUnload: true });

  // save and close a group (goes to savedGroups)
  const read = w1.gBrowser.tabGroups.find(g => g.id == "reading");
  if (read) {
    read.save();
    await w1.gBrowser.removeTabGroup(read, { skipPermitUnload: true });
  }

  // close window 3 (a group in it gets saved automatically)
  const closed = new Promise(r => w3.addEventListener("unload", r, { once: true }));
  w3.close();
  await closed;
  await new Promise(r => Services.tm.dispatchToMainThread(r));

  // Firefox collects a new tab's history once its page has (failed to) load: wait for it.
  const hasPage = t => JSON.parse(SessionStore.getTabState(t)).entries?.some(e => e.url.includes("live-new"));
  for (let i = 0; i < 200 && !(hasPage(n1) && hasPage(n2)); ++i) await new Promise(r => w1.setTimeout(r, 100));
  seen.after = [...Services.wm.getEnumerator("navigator:browser")].map(w => w.gBrowser.tabGroups.map(g => [g.id, g.label, g.color, g.collapsed, g.tabs.length]));
  seen.savedGroups = SessionStore.getSavedTabGroups().map(g => [g.id, g.name, g.tabs.length]);
  seen.closedWindowCount = SessionStore.getClosedWindowCount();
  return seen;
})().then(resolve, e => resolve("error: " + e + "\n" + e.stack));
