#pragma once

#include "model/settings/BaseSetting.h"
#include "service/SettingHelper.h"
#include "ui/BaseForm.h"

#include <QPointer>
#include <QString>

class Button;
class QVBoxLayout;

// The base of every settings page (checkout, scan, system, print, amount capture, auto checkout,
// hot keys). It carries the rules that all of them share:
//
//  - Each page is a top-level form made once by the window switcher; it and the settings window
//    are never visible together.
//  - Every show reloads the page's own settings object from "config.ini" (reload()), so edits
//    left unsaved are gone; a page that hid itself for a picker window keeps its edits across
//    the next show only (keepEditsOnNextShow()).
//  - Enter (virtual key 13) saves; Esc (27) and the title bar's close button go back to the
//    settings window without saving.
//  - Saving: readControls() makes the page's checks (a failed check shows its toast and writes
//    nothing) and fills the page's own object; SettingHelper::save writes it; when the file could
//    not be written the cashier reads "保存失败，请检查程序目录是否可写" and nothing else happens;
//    otherwise updateShared(), the toast "保存成功", then applySaved(). The page stays open.
//
// A page builds its widgets in its constructor (a TitleBar, the controls, a save button named
// btnSave; pageColumn() and addSaveButton() make the frame), then calls finishForm(), which fixes
// the form's size and connects the slots by object name: the save button and the title bar's
// close button reach the two slots below.
class SettingPageForm : public BaseForm {
    Q_OBJECT
public:
    static const QString SAVED_TEXT;       // "保存成功"
    static const QString SAVE_FAILED_TEXT; // "保存失败，请检查程序目录是否可写"

    // Shows the settings window in the place of the current form.
    static void showHub();

public slots:
    // The save button "保存(Enter)".
    void on_btnSave_clicked();
    // The title bar's close button: back to the settings window without saving.
    void on_btnClose_clicked();

protected:
    // height: the page's fixed height (400 wide).
    explicit SettingPageForm(QWidget* parent = nullptr, int height = 500);

    // Fixes the size and connects the slots by object name; the constructor's last step.
    void finishForm();

    // The next show leaves the page as it is instead of reloading it (for pages that hide
    // themselves while the cashier picks something on the screen); false takes that back.
    void keepEditsOnNextShow(bool keep = true) { m_keepEdits = keep; }

    // --- the page's own parts of the rules ----------------------------------------------------
    // Loads the page's own settings object from "config.ini" and fills the controls from it.
    virtual void reload() = 0;
    // Makes the page's checks, then copies the controls into the page's own settings object and
    // returns it. A failed check shows its message (tip()) and returns null: nothing is written.
    virtual BaseSetting* readControls() = 0;
    // After the file was written, before "保存成功": brings the shared copy up to date.
    virtual void updateShared() {}
    // After "保存成功": the page's side effects.
    virtual void applySaved() {}
    // Enter: saves at once. A page whose save must obey its button's click guard overrides it.
    virtual void onEnter();
    // The save of the rules above. A page whose settings are written by their owner (the hot keys
    // by their manager) overrides it; readControls() then goes unused.
    virtual void save();

    // --- helpers ----------------------------------------------------------------------------
    // A toast of the page (type 0, on the GUI thread).
    static void tip(const QString& text);
    // The frame of a page built in code: the title bar (its object name and text) on top and,
    // returned, the column that takes the page's controls. addSaveButton() closes the column.
    QVBoxLayout* pageColumn(const QString& titleBarName, const QString& title);
    // The save button "保存(Enter)" (btnSave, at least 32 high) at the bottom of the page.
    Button* addSaveButton();
    // The agreement row of the pages that drive the POS (scan, amount capture, auto checkout):
    // cbAgreement "我已阅读并同意此协议", checked and impossible to clear, with the links
    // btnAgreement "商户合作协议" and btnDisclaimer "免责声明" that open the local pages beside the
    // program. Returns the row widget (its object name given) for the page's layout.
    QWidget* makeAgreementRow(const QString& rowName);

    // The page's own copy, loaded from the file: made anew on every call (renew, the old one
    // deleted) or made once and reloaded in place. Reloaded in place, it first goes back to the
    // defaults, so that nothing of an unsaved edit outlives a key the file does not hold. The copy
    // has no parent; the page owns it.
    template <class T> static T* loadOwnCopy(QPointer<T>& own, bool renew) {
        if (renew && own) {
            delete own.data();
        }
        if (!own) {
            own = new T();
        } else {
            const T defaults;
            copyProperties(defaults, own);
        }
        SettingHelper::load(own);
        return own;
    }
    // The shared copy loaded again in place (made when it is missing).
    template <class T> static T* reloadShared(QPointer<T>& shared) {
        if (!shared) {
            shared = new T();
        }
        SettingHelper::load(shared);
        return shared;
    }
    // The shared copy deleted and replaced by a new one loaded from the file.
    template <class T> static T* replaceShared(QPointer<T>& shared) {
        delete shared.data();
        T* fresh = new T();
        shared = fresh;
        SettingHelper::load(fresh);
        return fresh;
    }

    void initView() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Every written property of source copied into target (same class).
    static void copyProperties(const BaseSetting& source, BaseSetting* target);

    bool m_keepEdits = false;
    QVBoxLayout* m_pageLayout = nullptr;
};
