pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// The own weekly profile of a planning with its exceptions; "Speichern" only while changed.
// Notes are plain text.
Item {
    id: tab

    required property string spaceId
    required property string planningId
    readonly property AvailabilityTabController controller: availability

    signal refreshRequested

    objectName: "availabilityTab"

    AvailabilityTabController {
        id: availability
        spaceId: tab.spaceId
        planningId: tab.planningId
        onSaved: tab.refreshRequested()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 2 * Theme.spacingLarge
        clip: true

        Column {
            id: body
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingMedium

            Label {
                width: parent.width
                text: I18n.t("Mein Wochenprofil")
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            Label {
                width: parent.width
                text: I18n.t("Stunden, die du dieser Planung pro Wochentag normalerweise widmen kannst. Daraus wird deine Sprint-Kapazität berechnet.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Rectangle {
                width: parent.width
                height: week.height + 2 * Theme.spacingMedium
                color: Theme.cardBackground
                radius: Theme.radiusSmall
                Column {
                    id: week
                    x: Theme.spacingMedium
                    y: Theme.spacingMedium
                    width: parent.width - 2 * Theme.spacingMedium
                    spacing: Theme.spacingSmall
                    Row {
                        width: parent.width
                        Repeater {
                            model: 7
                            delegate: Column {
                                id: day
                                required property int index
                                width: week.width / 7
                                spacing: Theme.spacingSmall
                                Label {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: availability.weekdays[day.index]
                                    textFormat: Text.PlainText
                                    color: day.index >= 5 ? Theme.textTertiary : Theme.textSecondary
                                    font.pixelSize: Theme.textSmall
                                }
                                TextField {
                                    objectName: "availabilityDay_" + day.index
                                    width: parent.width - Theme.spacingSmall
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    horizontalAlignment: TextInput.AlignHCenter
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    placeholderText: "0"
                                    text: availability.initialFields[day.index] ?? ""
                                    onTextEdited: availability.setField(day.index, text)
                                }
                            }
                        }
                    }
                    Label {
                        objectName: "availabilityWeekTotal"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: availability.weekTotal
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
            RowLayout {
                width: parent.width
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Ausnahmen (Urlaub, Abwesenheit)")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textSmall
                    font.bold: true
                }
                Button {
                    objectName: "availabilityAddException"
                    flat: true
                    text: I18n.t("Hinzufügen")
                    onClicked: exceptionDialog.open()
                }
            }
            Label {
                objectName: "availabilityNoExceptions"
                visible: availability.exceptions.count === 0
                text: I18n.t("Keine Ausnahmen")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Repeater {
                model: availability.exceptions
                delegate: Rectangle {
                    id: exception
                    required property string key
                    required property string title
                    required property string subtitle
                    objectName: "availabilityException_" + exception.key
                    width: body.width
                    height: exceptionRow.implicitHeight + 2 * Theme.spacingSmall
                    color: Theme.cardBackground
                    radius: Theme.radiusSmall
                    RowLayout {
                        id: exceptionRow
                        anchors.fill: parent
                        anchors.leftMargin: Theme.spacingMedium
                        anchors.rightMargin: Theme.spacingSmall
                        Column {
                            Layout.fillWidth: true
                            Label {
                                width: parent.width
                                text: exception.title
                                textFormat: Text.PlainText
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textBody
                            }
                            Label {
                                objectName: "availabilityExceptionText_" + exception.key
                                width: parent.width
                                text: exception.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                        ToolButton {
                            objectName: "availabilityExceptionDelete_" + exception.key
                            onClicked: availability.removeException(Number(exception.key))
                            contentItem: MaterialIcon {
                                // delete_outline
                                codePoint: 0xE92E
                                font.pixelSize: Theme.iconSmall
                                color: Theme.error
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }
            Button {
                objectName: "availabilitySave"
                visible: availability.dirty
                enabled: !availability.saving
                highlighted: true
                text: I18n.t("Speichern")
                onClicked: availability.save()
            }
        }
    }

    ExceptionDialog {
        id: exceptionDialog
        onAdd: (from, to, hours, note) => availability.addException(from, to, hours, note)
    }
}
