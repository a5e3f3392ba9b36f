pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// "Konten und Geschäftsjahr": the book's accounts, fiscal start, switches and categories. Every
// change is written at once; there is no separate save step.
CashBookSheet {
    id: sheet

    required property string spaceId
    required property string bookId
    readonly property CashBookAccountsController controller: settings

    objectName: "cashBookAccountsSheet"
    startShare: 0.85
    lowestShare: 0.25
    highestShare: 0.95

    function start() {
        if (settings.start())
            sheet.open();
    }

    onClosed: settings.close()

    CashBookAccountsController {
        id: settings
        spaceId: sheet.spaceId
        bookId: sheet.bookId
    }

    component SectionHeader: Label {
        Layout.topMargin: Theme.spacingMedium
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
        font.weight: Font.Bold
    }
    component Explanation: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingSmall
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                objectName: "accountsSheetTitle"
                text: I18n.t("Konten und Geschäftsjahr")
                font.weight: Font.Bold
                font.pixelSize: Theme.textTitle
                color: Theme.textPrimary
            }

            SectionHeader {
                objectName: "accountsHeaderAccounts"
                text: settings.headers[0] ?? ""
            }
            Repeater {
                model: settings.accounts
                ItemDelegate {
                    id: accountRow
                    required property var modelData
                    objectName: "accountRow_" + modelData.id
                    Layout.fillWidth: true
                    onClicked: settings.editAccount(accountRow.modelData.id)
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                Layout.fillWidth: true
                                text: accountRow.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                            }
                            Label {
                                objectName: "accountOpening"
                                Layout.fillWidth: true
                                text: accountRow.modelData.opening
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                        ToolButton {
                            objectName: "accountEdit"
                            ToolTip.visible: hovered
                            ToolTip.text: I18n.t("Konto ändern")
                            onClicked: settings.editAccount(accountRow.modelData.id)
                            contentItem: MaterialIcon {
                                // edit
                                codePoint: 0xE3C9
                                font.pixelSize: Theme.iconSmall
                                color: Theme.textSecondary
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                        ToolButton {
                            objectName: "accountDelete"
                            ToolTip.visible: hovered
                            ToolTip.text: I18n.t("Konto löschen")
                            onClicked: settings.askDeleteAccount(accountRow.modelData.id)
                            contentItem: MaterialIcon {
                                // delete
                                codePoint: 0xE872
                                font.pixelSize: Theme.iconSmall
                                color: Theme.textSecondary
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }
            Button {
                objectName: "accountAdd"
                flat: true
                text: I18n.t("Konto hinzufügen")
                onClicked: settings.editAccount("")
            }

            SectionHeader {
                text: settings.headers[1] ?? ""
            }
            RadioButton {
                objectName: "fiscalCalendarYear"
                Layout.fillWidth: true
                checked: settings.calendarYear
                text: I18n.t("Kalenderjahr (1. Januar bis 31. Dezember)")
                onClicked: settings.chooseCalendarYear()
            }
            RadioButton {
                objectName: "fiscalDeviating"
                Layout.fillWidth: true
                checked: !settings.calendarYear
                text: settings.deviatingTitle
                onClicked: {
                    checked = Qt.binding(() => !settings.calendarYear);
                    startPicker.pickDate(settings.startIso, settings.yearFirstIso, settings.yearLastIso, I18n.t("Erster Tag des Geschäftsjahres"));
                }
            }
            Explanation {
                text: I18n.t("Die Einstellung gilt auch für alle Folgejahre — sie muss nie neu gesetzt werden.")
            }

            SectionHeader {
                text: settings.headers[2] ?? ""
            }
            Switch {
                objectName: "switchVat"
                Layout.fillWidth: true
                text: I18n.t("Umsatzsteuer ausweisen")
                checked: settings.vat
                onToggled: settings.setVat(checked)
            }
            Explanation {
                text: I18n.t("Aus für die Kleinunternehmerregelung. Der Steuersatz steht an der einzelnen Buchung — ein späteres Umschalten deutet alte Buchungen nicht um.")
            }

            SectionHeader {
                text: settings.headers[3] ?? ""
            }
            Switch {
                objectName: "switchDirectDebit"
                Layout.fillWidth: true
                text: I18n.t("Beiträge werden eingezogen")
                checked: settings.directDebit
                onToggled: settings.setDirectDebit(checked)
            }
            Explanation {
                text: I18n.t("Beim Einzug steht EINE Buchung über alle Mitglieder in der Kasse; die Zuordnung je Mitglied liegt daneben. Nur so stimmt das Kassenbuch weiter mit dem Kontoauszug überein.")
            }
            Switch {
                objectName: "switchProRata"
                Layout.fillWidth: true
                text: I18n.t("Unterjähriger Eintritt zahlt anteilig")
                checked: settings.proRata
                onToggled: settings.setProRata(checked)
            }
            Explanation {
                text: I18n.t("Aus: voller Jahresbeitrag, egal wann jemand eintritt. An: anteilig ab dem Eintrittsmonat. Was gilt, steht in eurer Satzung.")
            }

            SectionHeader {
                text: settings.headers[4] ?? ""
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Repeater {
                    model: settings.categories
                    AbstractButton {
                        id: categoryChip
                        required property string modelData
                        objectName: "categoryChip_" + modelData
                        height: Theme.buttonHeight
                        leftPadding: Theme.spacingMedium
                        rightPadding: Theme.spacingMedium
                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                        onClicked: settings.removeCategory(categoryChip.modelData)
                        contentItem: RowLayout {
                            Label {
                                text: categoryChip.modelData
                                textFormat: Text.PlainText
                                color: Theme.textPrimary
                            }
                            MaterialIcon {
                                // close
                                codePoint: 0xE5CD
                                font.pixelSize: Theme.iconTiny
                                color: Theme.textSecondary
                            }
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: Qt.alpha(Theme.primary, 0)
                            border.color: Theme.divider
                        }
                    }
                }
                Button {
                    objectName: "categoryAdd"
                    flat: true
                    text: I18n.t("Neu")
                    onClicked: categoryDialog.ask()
                }
            }
        }
    }

    DatePickerDialog {
        id: startPicker
        onPicked: (year, month, day) => settings.pickStart(year, month, day)
    }

    Dialog {
        id: categoryDialog
        objectName: "categoryDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(sheet.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Neue Kategorie")
        function ask() {
            categoryField.text = "";
            open();
            categoryField.forceActiveFocus();
        }
        TextField {
            id: categoryField
            objectName: "categoryField"
            width: parent.width
            placeholderText: I18n.t("z. B. Fahrtkosten")
            onAccepted: categoryConfirm.clicked()
        }
        footer: DialogButtonBox {
            Button {
                text: I18n.t("Abbrechen")
                onClicked: categoryDialog.close()
            }
            Button {
                id: categoryConfirm
                objectName: "categoryConfirm"
                text: I18n.t("Sichern")
                onClicked: {
                    if (categoryField.text.trim() === "")
                        return;
                    settings.addCategory(categoryField.text);
                    categoryDialog.close();
                }
            }
        }
    }

    Dialog {
        id: accountDialog
        objectName: "accountDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(sheet.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        visible: settings.dialog === "account"
        title: settings.dialogTitle
        onAboutToShow: {
            nameField.text = settings.dialogName;
            balanceField.text = settings.dialogBalance;
            nameField.forceActiveFocus();
        }
        onClosed: {
            if (settings.dialog === "account")
                settings.answerDialog(false);
        }
        ColumnLayout {
            width: parent.width
            Label {
                text: I18n.t("Name des Kontos")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: nameField
                objectName: "accountNameField"
                Layout.fillWidth: true
                placeholderText: I18n.t("z. B. Sparbuch")
            }
            Label {
                text: I18n.t("Anfangsbestand")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: balanceField
                objectName: "accountBalanceField"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                rightPadding: balanceSuffix.width + Theme.spacingMedium
                Label {
                    id: balanceSuffix
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacingSmall
                    anchors.verticalCenter: parent.verticalCenter
                    text: settings.currency
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                }
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: I18n.t("Der Stand, mit dem die Buchführung beginnt.")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "accountDialogCancel"
                text: I18n.t("Abbrechen")
                onClicked: settings.answerDialog(false)
            }
            Button {
                objectName: "accountDialogSave"
                text: I18n.t("Sichern")
                onClicked: settings.saveAccount(nameField.text, balanceField.text)
            }
        }
    }

    Dialog {
        objectName: "accountDeleteDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(sheet.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        visible: settings.dialog === "deleteAccount"
        title: settings.dialogTitle
        onClosed: {
            if (settings.dialog === "deleteAccount")
                settings.answerDialog(false);
        }
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: I18n.t("Auf diesem Konto liegt keine Buchung.")
            color: Theme.textPrimary
        }
        footer: DialogButtonBox {
            Button {
                text: I18n.t("Abbrechen")
                onClicked: settings.answerDialog(false)
            }
            Button {
                objectName: "accountDeleteConfirm"
                text: I18n.t("Löschen")
                palette.buttonText: Theme.error
                onClicked: settings.answerDialog(true)
            }
        }
    }
}
