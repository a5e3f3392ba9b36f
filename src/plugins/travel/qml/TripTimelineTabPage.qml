pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// "Ablauf": the trip's arrival and departure, its legs and appointments by day, each day under
// its header; a tap on a leg or an appointment opens its editor, "+" offers a new one.
Item {
    id: page

    required property TripDetailController trip
    readonly property TripTimelineTab controller: tab

    objectName: "tripTimelineTab"

    TripTimelineTab {
        id: tab
        trip: page.trip
        shown: page.visible
        onAgendaReopened: agendaEditor.start()
        onLegReopened: legEditor.start()
    }
    TripAgendaForm {
        id: agendaForm
    }
    TripLegForm {
        id: legForm
    }

    Label {
        objectName: "timelineEmpty"
        anchors.centerIn: parent
        width: parent.width - 4 * Theme.spacingLarge
        visible: tab.empty
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: I18n.t("Noch nichts geplant. Trag Termine ein — Fahrten und Hotel-Zeiten erscheinen hier automatisch im Ablauf.")
        textFormat: Text.PlainText
        color: Theme.textMuted
    }

    ListView {
        id: rows
        objectName: "timelineList"
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        topMargin: Theme.spacingLarge
        bottomMargin: Theme.listFabClearance
        clip: true
        visible: !tab.empty
        model: tab.rows
        delegate: Column {
            id: row
            required property string key
            required property string time
            required property bool allDay
            required property int icon
            required property string title
            required property string subtitle
            required property string notes
            required property bool editable
            required property string header

            width: rows.width
            spacing: 0
            Label {
                objectName: "timelineHeader"
                visible: row.header !== ""
                leftPadding: Theme.spacingTiny
                topPadding: Theme.spacingSmall
                bottomPadding: Theme.spacingSmall
                text: row.header
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.pixelSize: Theme.textCaption
                font.weight: Font.Bold
                font.letterSpacing: Theme.sectionLetterSpacing
            }
            ItemDelegate {
                objectName: "timelineRow_" + row.key
                width: row.width
                background: Rectangle {
                    color: Theme.cardBackground
                    radius: Theme.radiusSmall
                }
                onClicked: {
                    if (!row.editable)
                        return;
                    const kind = tab.openRow(row.key, agendaForm, legForm);
                    if (kind === "leg")
                        legEditor.start();
                    else if (kind === "agenda")
                        agendaEditor.start();
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingMedium
                    Label {
                        Layout.preferredWidth: Theme.avatarRow
                        text: row.time
                        textFormat: Text.PlainText
                        color: row.allDay ? Theme.textMuted : Theme.primary
                        font.pixelSize: Theme.textBody
                        font.weight: Font.Bold
                    }
                    MaterialIcon {
                        codePoint: row.icon
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            objectName: "timelineTitle"
                            Layout.fillWidth: true
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                            font.weight: Font.DemiBold
                        }
                        Label {
                            objectName: "timelineSubtitle"
                            Layout.fillWidth: true
                            visible: row.subtitle !== ""
                            text: row.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.textMuted
                            font.pixelSize: Theme.textSmall
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: row.notes !== ""
                            text: row.notes
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    MaterialIcon {
                        visible: row.editable
                        // chevron_right
                        codePoint: 0xE5CC
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textMuted
                    }
                }
            }
            Item {
                width: 1
                height: Theme.spacingSmall
            }
        }
    }

    TripAddButton {
        objectName: "tripTimelineAdd"
        onClicked: addSheet.open()
    }

    TripSheet {
        id: addSheet
        objectName: "tripTimelineAddSheet"
        title: I18n.t("Hinzufügen")
        AddChoice {
            objectName: "tripAddAgenda"
            // event
            glyph: 0xE878
            title: I18n.t("Termin")
            line: I18n.t("Museum, Abendessen, Meeting …")
            onClicked: {
                addSheet.close();
                tab.newAgenda(agendaForm);
                agendaEditor.start();
            }
        }
        AddChoice {
            objectName: "tripAddLeg"
            // flight
            glyph: 0xE539
            title: I18n.t("Fahrt")
            line: I18n.t("Flug, Bahn, Auto — mit Abfahrt & Ankunft")
            onClicked: {
                addSheet.close();
                tab.newLeg(legForm);
                legEditor.start();
            }
        }
    }

    TripAgendaItemEditor {
        id: agendaEditor
        form: agendaForm
        onAnswered: result => tab.finishAgenda(agendaForm, result)
    }
    TripLegEditor {
        id: legEditor
        form: legForm
        onAnswered: result => tab.finishLeg(legForm, result)
    }

    component AddChoice: ItemDelegate {
        id: choice
        property int glyph
        property string title
        property string line
        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: Theme.spacingMedium
            MaterialIcon {
                codePoint: choice.glyph
                font.pixelSize: Theme.iconSmall
                color: Theme.primary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: choice.title
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    Layout.fillWidth: true
                    text: choice.line
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}
