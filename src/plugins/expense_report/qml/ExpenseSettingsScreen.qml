pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.ExpenseReport
import Vynora.Shared
import Vynora.Ui

// "Einstellungen": VAT, mileage, per diems and receipt photos on a copy of the settings; nothing
// is stored before "Sichern". A switched-off module's tiles hide at once.
Page {
    id: screen

    readonly property ExpenseSettingsController controller: settings

    objectName: "expenseSettingsScreen"
    title: I18n.t("Einstellungen")
    background: Rectangle {
        color: Theme.background
    }

    ExpenseSettingsController {
        id: settings
        onSaved: Navigation.back()
    }

    function askPercent(key, heading) {
        valueDialog.money = false;
        valueDialog.ask(heading, key, settings.percentText(key), "%");
    }
    function askMoney(key, heading) {
        valueDialog.money = true;
        valueDialog.ask(heading, key, settings.moneyFieldText(key), settings.currency);
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                visible: settings.saving
                running: visible
                implicitWidth: Theme.progressSmall
                implicitHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "expenseSettingsSave"
                visible: !settings.saving
                text: I18n.t("Sichern")
                onClicked: settings.save()
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: scroller.width - 2 * Theme.spacingMedium
            x: Theme.spacingMedium
            spacing: Theme.spacingSmall

            Item {
                implicitHeight: Theme.spacingSmall
            }
            Rectangle {
                objectName: "expenseSettingsHint"
                Layout.fillWidth: true
                implicitHeight: hintRow.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                RowLayout {
                    id: hintRow
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    spacing: Theme.spacingSmall
                    MaterialIcon {
                        // settings
                        codePoint: 0xE8B8
                        font.pixelSize: Theme.iconSmall
                        color: Theme.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        text: I18n.t("Abgeschaltete Module erscheinen weder bei der Eingabe noch im PDF. Satzänderungen gelten nur für neue Positionen.")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.textSmall
                        color: Theme.textPrimary
                    }
                }
            }

            Label {
                text: I18n.t("Mehrwertsteuer")
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: Theme.textBody
                color: Theme.textSecondary
            }
            ExpenseSettingsTile {
                objectName: "expenseSettingVat"
                Layout.fillWidth: true
                isSwitch: true
                on: settings.vatEnabled
                heading: I18n.t("Mehrwertsteuer ausweisen")
                subtitle: I18n.t("Netto und Steueranteil je Position und in der Summe")
                onToggled: on => settings.setSwitch("vat", on)
            }
            ExpenseSettingsTile {
                objectName: "expenseSettingVatRate"
                Layout.fillWidth: true
                visible: settings.vatEnabled
                heading: I18n.t("Vorgabe-Steuersatz")
                subtitle: I18n.t("Je Position änderbar (z. B. 7 % für Hotel oder Bahn)")
                value: settings.vatRateText
                onClicked: screen.askPercent("vat_rate", heading)
            }

            Label {
                text: I18n.t("Kilometerpauschale")
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: Theme.textBody
                color: Theme.textSecondary
            }
            ExpenseSettingsTile {
                objectName: "expenseSettingMileage"
                Layout.fillWidth: true
                isSwitch: true
                on: settings.mileageEnabled
                heading: I18n.t("Fahrten mit Privat-Pkw")
                subtitle: I18n.t("Positionsart „km × Satz\", ohne Mehrwertsteuer")
                onToggled: on => settings.setSwitch("mileage", on)
            }
            ExpenseSettingsTile {
                objectName: "expenseSettingMileageRate"
                Layout.fillWidth: true
                visible: settings.mileageEnabled
                heading: I18n.t("Satz je Kilometer")
                subtitle: I18n.t("Gesetzliche Entfernungspauschale: 0,30 €")
                value: settings.mileageRateText
                onClicked: screen.askMoney("mileage_rate", heading)
            }

            Label {
                text: I18n.t("Verpflegungspauschalen")
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: Theme.textBody
                color: Theme.textSecondary
            }
            ExpenseSettingsTile {
                objectName: "expenseSettingPerDiem"
                Layout.fillWidth: true
                isSwitch: true
                on: settings.perDiemEnabled
                heading: I18n.t("Verpflegungspauschalen")
                subtitle: I18n.t("Tagessätze mit Kürzung bei gestellten Mahlzeiten, ohne Mehrwertsteuer")
                onToggled: on => settings.setSwitch("per_diem", on)
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: settings.perDiemEnabled
                spacing: Theme.spacingSmall
                ExpenseSettingsTile {
                    objectName: "expenseSettingFullDay"
                    Layout.fillWidth: true
                    heading: I18n.t("Voller Tag")
                    subtitle: I18n.t("Abwesenheit 24 Stunden")
                    value: settings.fullDayText
                    onClicked: screen.askMoney("full_day", heading)
                }
                ExpenseSettingsTile {
                    objectName: "expenseSettingPartialDay"
                    Layout.fillWidth: true
                    heading: I18n.t("An-/Abreisetag")
                    subtitle: I18n.t("Abwesenheit über 8 Stunden")
                    value: settings.partialDayText
                    onClicked: screen.askMoney("partial_day", heading)
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Kürzung bei gestellten Mahlzeiten — jeweils in Prozent des vollen Tagessatzes.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSmall
                    color: Theme.textSecondary
                }
                ExpenseSettingsTile {
                    objectName: "expenseSettingBreakfast"
                    Layout.fillWidth: true
                    heading: I18n.t("Frühstück")
                    value: settings.breakfastText
                    onClicked: screen.askPercent("breakfast", heading)
                }
                ExpenseSettingsTile {
                    objectName: "expenseSettingLunch"
                    Layout.fillWidth: true
                    heading: I18n.t("Mittagessen")
                    value: settings.lunchText
                    onClicked: screen.askPercent("lunch", heading)
                }
                ExpenseSettingsTile {
                    objectName: "expenseSettingDinner"
                    Layout.fillWidth: true
                    heading: I18n.t("Abendessen")
                    value: settings.dinnerText
                    onClicked: screen.askPercent("dinner", heading)
                }
            }

            Label {
                text: I18n.t("Belege")
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: Theme.textBody
                color: Theme.textSecondary
            }
            ExpenseSettingsTile {
                objectName: "expenseSettingReceipts"
                Layout.fillWidth: true
                isSwitch: true
                on: settings.receiptsEnabled
                heading: I18n.t("Belege als Foto anhängen")
                subtitle: I18n.t("Fotos werden verschlüsselt gespeichert und als Anlage ans PDF gehängt")
                onToggled: on => settings.setSwitch("receipts", on)
            }
            Item {
                implicitHeight: Theme.spacingLarge
            }
        }
    }

    ExpenseValueDialog {
        id: valueDialog
        property bool money: false
        onTaken: (key, text) => {
            if (valueDialog.money ? settings.acceptMoney(key, text) : settings.acceptPercent(key, text))
                valueDialog.accept();
        }
    }
}
